#pragma once

#include <QWidget>
#include <memory>
#include <type_traits>

namespace zef {

class Tzefui_frm_BASE;
void ZefuiFormLoaded(Tzefui_frm_BASE *AForm); // runs the form's Loaded step

// Makes a window: the constructors build it (the form resource), then framework forms
// get their Loaded step, which can call virtual operations of the finished object.
template <class T, class... A>
std::unique_ptr<T> ZefuiCreateForm(A &&...AArgs)
{
  std::unique_ptr<T> form;
  if constexpr (sizeof...(A) == 0 && std::is_constructible_v<T, QWidget *>)
    form = std::make_unique<T>(nullptr);
  else
    form = std::make_unique<T>(std::forward<A>(AArgs)...);
  if constexpr (std::is_base_of_v<Tzefui_frm_BASE, T>)
    ZefuiFormLoaded(form.get());
  return form;
}

} // namespace zef
