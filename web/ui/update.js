// Registers the service worker that keeps the page offline, and says so in
// #update when a new version of the page has been installed and waits, with
// a button that loads it. A first install says nothing: the page in use is
// already the newest. The page in one file, and any page opened from disk,
// has no worker.

const NOTICE_TEXT = "A new version of this page is ready.";
const BUTTON_TEXT = "Load it";

function mayRegister() {
  return "serviceWorker" in navigator && window.location.protocol !== "file:" &&
    document.getElementById("pistfit-module") === null;
}

// The page's own place for the notice, or one made at the top of the page.
function noticeBox() {
  let box = document.getElementById("update");
  if (box === null) {
    box = document.createElement("div");
    box.id = "update";
    (document.querySelector("main") || document.body).prepend(box);
  }
  return box;
}

// The page reloads once the new worker controls it, and only when this
// page asked for it.
let loadAsked = false;

function offer(registration) {
  const box = noticeBox();
  const text = document.createElement("p");
  text.textContent = NOTICE_TEXT;
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = BUTTON_TEXT;
  button.addEventListener("click", () => {
    button.disabled = true;
    loadAsked = true;
    // Another page of the site may have loaded it already.
    if (registration.waiting)
      registration.waiting.postMessage("activate");
    else
      window.location.reload();
  });
  box.replaceChildren(text, button);
  box.setAttribute("role", "status");
  box.hidden = false;
}

// A worker waiting while another controls the page is a new version.
function watch(registration) {
  if (registration.waiting && navigator.serviceWorker.controller)
    offer(registration);
  registration.addEventListener("updatefound", () => {
    const worker = registration.installing;
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed" && navigator.serviceWorker.controller)
        offer(registration);
    });
  });
}

// Registered once the page has loaded, so that the worker's own download
// of the site does not delay the first answer.
function register() {
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (loadAsked)
      window.location.reload();
  });
  navigator.serviceWorker.register("sw.js").then(watch, () => {});
}

if (mayRegister()) {
  if (document.readyState === "complete")
    register();
  else
    window.addEventListener("load", register, { once: true });
}
