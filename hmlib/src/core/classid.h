#pragma once

// Run-time class identity without the compiler's type information. Every class of a family (assets,
// tasks, windows, messages, particle functions) has a static ClassId(), a GetTypeName() and an
// IsKindOf(id) that is true for its own identifier and those of its bases; GetCast<T>(p) returns p as a
// T, or null when it is not one.
//
//   class TAsset {            HM_ROOT_CLASS(TAsset) ... };
//   class TTexture : public TAsset { HM_CLASS(TTexture, TAsset) ... };

namespace hm {
// A new identifier, distinct from every other one handed out in this run of the process.
int NewClassId();
}  // namespace hm

#define HM_CLASS_ID_BODY                     \
  static int ClassId() {                     \
    static const int sId = hm::NewClassId(); \
    return sId;                              \
  }

#define HM_ROOT_CLASS(Class)                 \
 public:                                     \
  HM_CLASS_ID_BODY                           \
  virtual const char* GetTypeName() const {  \
    return #Class;                           \
  }                                          \
  virtual bool IsKindOf(int classId) const { \
    return classId == Class::ClassId();      \
  }                                          \
                                             \
 private:

#define HM_CLASS(Class, Base)                                      \
 public:                                                           \
  HM_CLASS_ID_BODY                                                 \
  const char* GetTypeName() const override {                       \
    return #Class;                                                 \
  }                                                                \
  bool IsKindOf(int classId) const override {                      \
    return classId == Class::ClassId() || Base::IsKindOf(classId); \
  }                                                                \
                                                                   \
 private:

template <class T, class Base>
T* GetCast(Base* object) {
  return object && object->IsKindOf(T::ClassId()) ? static_cast<T*>(object) : nullptr;
}

template <class T, class Base>
const T* GetCast(const Base* object) {
  return object && object->IsKindOf(T::ClassId()) ? static_cast<const T*>(object) : nullptr;
}
