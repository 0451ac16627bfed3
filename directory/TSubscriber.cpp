// TSubscriber's access to its fields by index.
#include "directory/TSubscriber.h"

TString& TSubscriber::Value(std::uint32_t index) {
  // An index outside the record falls back to the first field rather than
  // reaching past the record's strings.
  return index < kFieldCount ? values_[index] : values_[0];
}
