// The weak reference against plain GObjects: it must read null once its
// object is gone, and no object it let go of may write into it (or into the
// memory it stood in) later.
#include "gtk_shell/weak_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tarnwick::gtk_shell {
namespace {

GObject* new_object() { return G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr)); }

TEST(WeakObjectRefTest, ReadsNullOnceItsObjectGoesAndHoldsNoReference) {
  GObject* object = new_object();
  WeakObjectRef<GObject> ref;
  ref.reset(object);
  EXPECT_EQ(ref.get(), object);
  g_object_unref(object);  // the only reference
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(WeakObjectRefTest, AnObjectLetGoOfNoLongerClearsIt) {
  GObject* first = new_object();
  GObject* second = new_object();
  WeakObjectRef<GObject> ref;
  ref.reset(first);
  ref.reset(second);
  g_object_unref(first);
  EXPECT_EQ(ref.get(), second);
  ref.reset();
  g_object_unref(second);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST(WeakObjectRefTest, ADestroyedReferenceIsNotWrittenToWhenItsObjectGoes) {
  GObject* object = new_object();
  alignas(WeakObjectRef<GObject>) unsigned char storage[sizeof(WeakObjectRef<GObject>)];
  auto* ref = new (storage) WeakObjectRef<GObject>();
  ref->reset(object);
  ref->~WeakObjectRef();
  constexpr unsigned char kMark = 0xA5;
  std::memset(storage, kMark, sizeof storage);
  g_object_unref(object);
  EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage),
                          [](unsigned char byte) { return byte == kMark; }));
}

}  // namespace
}  // namespace tarnwick::gtk_shell
