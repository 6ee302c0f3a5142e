// The name of an element type as error messages and signature texts write it ("unsigned char").
#pragma once

template <class T>
struct TypeName;

#define VELLORA_TYPE_NAME(type)                        \
  template <>                                          \
  struct TypeName<type> {                              \
    static constexpr const char* value = #type;        \
  };
VELLORA_TYPE_NAME(bool)
VELLORA_TYPE_NAME(char)
VELLORA_TYPE_NAME(unsigned char)
VELLORA_TYPE_NAME(short)
VELLORA_TYPE_NAME(unsigned short)
VELLORA_TYPE_NAME(int)
VELLORA_TYPE_NAME(unsigned int)
VELLORA_TYPE_NAME(long)
VELLORA_TYPE_NAME(float)
VELLORA_TYPE_NAME(double)
VELLORA_TYPE_NAME(long double)
#undef VELLORA_TYPE_NAME

template <class T>
inline constexpr const char* typeName = TypeName<T>::value;

// X(type) for each of the ten element types of vectors and matrices, for explicit instantiation.
#define VELLORA_FOR_EACH_ELEMENT_TYPE(X)                                                     \
  X(bool) X(char) X(unsigned char) X(short) X(unsigned short) X(int) X(unsigned int) X(float) \
      X(double) X(long double)
