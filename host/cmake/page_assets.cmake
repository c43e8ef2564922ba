# Packs interface/dist/ into a generated C++ asset table (replaced by the
# asset packer's rules).
