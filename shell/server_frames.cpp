/*
 * Decides, before any window exists, whether Qt should leave window frames to the Wayland
 * compositor. PreferServerFrames returns early off Wayland or when the player has set any of three
 * Qt variables. Otherwise CompositorDrawsFrames loads the client library at run time, opens its
 * own display connection, asks for the registry and waits one roundtrip for its globals. If the
 * decoration manager is among them, Qt's decorations are switched off through the environment.
 */
#include "shell/server_frames.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace morvane {

namespace {

// Just the few calls of the Wayland client library needed to read the compositor's list of
// globals, taken from the copy Qt's Wayland platform has already loaded.
struct WaylandCalls {
  void* (*connect)(const char*) = nullptr;
  void (*disconnect)(void*) = nullptr;
  int (*roundtrip)(void*) = nullptr;
  void* (*marshalFlags)(void*, std::uint32_t, const void*, std::uint32_t, std::uint32_t,
                        ...) = nullptr;
  std::uint32_t (*version)(void*) = nullptr;
  int (*addListener)(void*, void (**)(void), void*) = nullptr;
  void (*destroy)(void*) = nullptr;
  const void* registryInterface = nullptr;
};

// Fails as a whole if the library or any single symbol is missing, and the caller then answers
// that the compositor draws no frames.
bool Load(WaylandCalls& w) {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const auto get = [library](auto& slot, const char* name) {
    // Casts dlsym's result to the exact pointer type of each field, so one helper fills slots of
    // different signatures.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
    return slot != nullptr;
  };
  return get(w.connect, "wl_display_connect") && get(w.disconnect, "wl_display_disconnect") &&
         get(w.roundtrip, "wl_display_roundtrip") &&
         get(w.marshalFlags, "wl_proxy_marshal_flags") &&
         get(w.version, "wl_proxy_get_version") && get(w.addListener, "wl_proxy_add_listener") &&
         get(w.destroy, "wl_proxy_destroy") &&
         (w.registryInterface = dlsym(library, "wl_registry_interface")) != nullptr;
}

// `found` is the bool handed to addListener. Only an exact interface name sets it, and nothing
// resets it.
void OnGlobal(void* found, void*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(found) = true;
}
void OnGlobalRemove(void*, void*, std::uint32_t) {}

// Whether the compositor offers to draw the frames, on a short connection of our own.
bool CompositorDrawsFrames() {
  WaylandCalls w;
  if (!Load(w)) return false;
  void* display = w.connect(nullptr);
  if (display == nullptr) return false;
  constexpr std::uint32_t kGetRegistry = 1;  // wl_display.get_registry
  void* registry = w.marshalFlags(display, kGetRegistry, w.registryInterface, w.version(display),
                                  0, nullptr);
  bool found = false;
  if (registry != nullptr) {
    // Static so the table outlives the call. The order follows the registry's events: global
    // first, global_remove second.
    static void (*listener[])(void) = {reinterpret_cast<void (*)(void)>(&OnGlobal),
                                       reinterpret_cast<void (*)(void)>(&OnGlobalRemove)};
    w.addListener(registry, listener, &found);
    // Returns once the compositor has answered, so every global announced in reply has already
    // passed through OnGlobal.
    w.roundtrip(display);
    w.destroy(registry);
  }
  w.disconnect(display);
  return found;
}

}  // namespace

void PreferServerFrames() {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  // The player's own choice stands.
  if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") ||
      qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") ||
      qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION")) {
    return;
  }
  if (CompositorDrawsFrames()) qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

}  // namespace morvane
