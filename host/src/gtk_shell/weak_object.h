// A pointer to a GObject that does not keep it alive: GLib clears it when
// the object is disposed (a widget destroyed, or the last reference gone),
// so it never dangles.
#pragma once

#include <glib-object.h>

namespace tarnwick::gtk_shell {

// Main thread (GLib's weak pointers are not thread-safe). GLib writes to
// the pointer's own address, so the reference neither copies nor moves.
template <typename T>
class WeakObjectRef {
 public:
  WeakObjectRef() = default;
  ~WeakObjectRef() { reset(); }
  WeakObjectRef(const WeakObjectRef&) = delete;
  WeakObjectRef& operator=(const WeakObjectRef&) = delete;

  // Points at object from now on (or at nothing); the object pointed at
  // before no longer clears this one when it goes.
  void reset(T* object = nullptr) {
    if (object_) g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
    object_ = object;
    if (object_) g_object_add_weak_pointer(G_OBJECT(object_), &object_);
  }

  // Null once the object has been disposed.
  T* get() const { return static_cast<T*>(object_); }

 private:
  gpointer object_ = nullptr;
};

}  // namespace tarnwick::gtk_shell
