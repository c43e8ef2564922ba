// Sinking against plain GObjects: the owner ends up with exactly one
// reference, floating or not, so the object goes with its last holder.
#include "gtk_shell/gobject_ptr.h"

#include <gtest/gtest.h>

namespace tarnwick::gtk_shell {
namespace {

// Whether an object has been finalised, without a reference of its own:
// GLib frees an object's data only when it finalises it.
class Finalised {
 public:
  explicit Finalised(gpointer object) {
    g_object_set_data_full(G_OBJECT(object), "finalised-mark", &gone_, on_finalised);
  }
  Finalised(const Finalised&) = delete;
  Finalised& operator=(const Finalised&) = delete;
  bool operator()() const { return gone_; }

 private:
  static void on_finalised(gpointer gone) { *static_cast<bool*>(gone) = true; }
  bool gone_ = false;
};

TEST(GObjectPtrTest, SinkingAFloatingObjectMakesTheOwnerItsOnlyHolder) {
  auto* object = G_INITIALLY_UNOWNED(g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
  Finalised finalised(object);
  auto owner = sink_object(object);
  EXPECT_FALSE(g_object_is_floating(owner.get()));
  owner.reset();
  EXPECT_TRUE(finalised());
}

TEST(GObjectPtrTest, SinkingAnObjectThatIsNotFloatingAddsAReference) {
  auto* object = G_INITIALLY_UNOWNED(g_object_new(G_TYPE_INITIALLY_UNOWNED, nullptr));
  g_object_ref_sink(object);  // the caller's own
  Finalised finalised(object);
  auto owner = sink_object(object);
  owner.reset();
  EXPECT_FALSE(finalised());
  g_object_unref(object);
  EXPECT_TRUE(finalised());
}

}  // namespace
}  // namespace tarnwick::gtk_shell
