import { createApp } from "vue";
import "primeicons/primeicons.css";
import "./style.css";
import AppShell from "./AppShell.vue";
import { appRouter } from "./router";

// The theme kit's styles come with the page, built ahead of time; no kit
// component is used, so the kit itself is not installed.
const app = createApp(AppShell);
app.use(appRouter);
app.mount("#app");
