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

// The identifier is made once, from idExpr: a new number, or one that also stands for a factory (the
// window classes that scripts create by name).
#define HM_CLASS_ID_FROM(idExpr)     \
  static int ClassId() {             \
    static const int sId = (idExpr); \
    return sId;                      \
  }

#define HM_ROOT_CLASS_WITH_ID(Class, idExpr) \
 public:                                     \
  HM_CLASS_ID_FROM(idExpr)                   \
  virtual const char* GetTypeName() const {  \
    return #Class;                           \
  }                                          \
  virtual bool IsKindOf(int classId) const { \
    return classId == Class::ClassId();      \
  }                                          \
                                             \
 private:

#define HM_CLASS_WITH_ID(Class, Base, idExpr)                      \
 public:                                                           \
  HM_CLASS_ID_FROM(idExpr)                                         \
  const char* GetTypeName() const override {                       \
    return #Class;                                                 \
  }                                                                \
  bool IsKindOf(int classId) const override {                      \
    return classId == Class::ClassId() || Base::IsKindOf(classId); \
  }                                                                \
                                                                   \
 private:

#define HM_ROOT_CLASS(Class) HM_ROOT_CLASS_WITH_ID(Class, hm::NewClassId())
#define HM_CLASS(Class, Base) HM_CLASS_WITH_ID(Class, Base, hm::NewClassId())

template <class T, class Base>
T* GetCast(Base* object) {
  return object && object->IsKindOf(T::ClassId()) ? static_cast<T*>(object) : nullptr;
}

template <class T, class Base>
const T* GetCast(const Base* object) {
  return object && object->IsKindOf(T::ClassId()) ? static_cast<const T*>(object) : nullptr;
}
