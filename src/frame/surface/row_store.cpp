#include "frame/surface/row_store.h"

namespace veldot {

namespace {
RowStore theRowStore{};  // static storage: all zeros at load
}  // namespace

RowStore& rowStore() {
  return theRowStore;
}

}  // namespace veldot
