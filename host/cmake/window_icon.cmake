# Embeds the window icon's pixels as constant data (replaced by the icon's rules).
