import { createApp } from "vue";
import "primeicons/primeicons.css";
import "./style.css";
import AppShell from "./AppShell.vue";
import { appRouter } from "./router";
import { installThemeKit } from "./themeKit";

const app = createApp(AppShell);
app.use(appRouter);
// The kit is installed for its theme alone; no kit component is used.
installThemeKit(app);
app.mount("#app");
