import { createApp } from "vue";
import PrimeVue from "primevue/config";
import Aura from "@primeuix/themes/aura";
import "primeicons/primeicons.css";
import "./style.css";
import AppShell from "./AppShell.vue";
import { appRouter } from "./router";

const app = createApp(AppShell);
app.use(appRouter);
// The kit is installed for its theme alone; no kit component is used.
app.use(PrimeVue, { theme: { preset: Aura } });
app.mount("#app");
