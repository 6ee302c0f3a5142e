/*
 * Gives the filter its defaulted constructor and destructor out of line and instantiates it for
 * three element types.
 */
#include "imaging/separablefilter.h"

template <class T>
SeparableFilter<T>::SeparableFilter() = default;

template <class T>
SeparableFilter<T>::~SeparableFilter() = default;

template class SeparableFilter<float>;
template class SeparableFilter<double>;
template class SeparableFilter<long double>;
