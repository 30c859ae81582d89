/*
 * Keeps one instance per cache type, since each instantiation of the template has its own static
 * pointer, filled on first use.
 */
#include "naplocaches.h"

#include <memory>

namespace {

template <class T>
std::unique_ptr<T> &instance()
{
  static std::unique_ptr<T> i;
  return i;
}

template <class T>
T &get()
{
  auto &i = instance<T>();
  if (!i)
    i = std::make_unique<T>();
  return *i;
}

} // namespace

TNaploCache &NaploCache() { return get<TNaploCache>(); }
TNaploCacheMegnev &NaploCacheMegnev() { return get<TNaploCacheMegnev>(); }
TFizmodCache &FizmodCache() { return get<TFizmodCache>(); }

void FreeNaploCaches()
{
  // References obtained earlier become invalid here; the next access makes a new, empty cache.
  instance<TNaploCache>().reset();
  instance<TNaploCacheMegnev>().reset();
  instance<TFizmodCache>().reset();
}
