/*
 * Registers the type information of the window state and the window parameters, naming the six
 * stored fields so that the XML serializer can find them.
 */
#include "zefuimoduleparameters.h"

namespace zef {

ZEF_DEFINE_ENUM(TWindowState, "zef.ui.base", "wsNormal", "wsMinimized", "wsMaximized")

ZEF_RTTI_DEFINE_CLASS(TzefuiModuleParameters, "zef.ui.base")
{
  b.Field(QStringLiteral("FLoaded"), &Self::FLoaded);
  b.Field(QStringLiteral("FWidth"), &Self::FWidth);
  b.Field(QStringLiteral("FWindowState"), &Self::FWindowState);
  b.Field(QStringLiteral("FTop"), &Self::FTop);
  b.Field(QStringLiteral("FHeight"), &Self::FHeight);
  b.Field(QStringLiteral("FLeft"), &Self::FLeft);
}

} // namespace zef
