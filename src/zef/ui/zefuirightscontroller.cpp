/*
 * Keeps a process-wide pointer to the most recently constructed rights controller and sends module
 * execution checks through it. Each check turns a mask ordinal into a single bit for the virtual
 * CheckRight. One function returns the answer, the other turns a refusal into an exception.
 */
#include "zefuirightscontroller.h"

#include "zefuiexception.h"
#include "zefuimodules.h"

#include <cmath>

namespace zef {

const char *const SZefuiNoExecuteRight = "Ön nem jogosult végrehajtani a funkciót!";
const char *const SZefuiNoRightFmt = "Önnek nincs jogosultsága %s!";
const char *const SZefuiExecuteRightWord = "végrehajtani a funkciót";

namespace {
TzefuiRightsController *GRightsController = nullptr;
}

TzefuiRightsController::TzefuiRightsController() { GRightsController = this; }

TzefuiRightsController::~TzefuiRightsController()
{
  // A newer controller may have taken over the pointer, and destroying an older one must not
  // unregister it.
  if (GRightsController == this)
    GRightsController = nullptr;
}

bool TzefuiRightsController::RightEnabled(int32_t ARightCode, TzefuiRightMask ARightMask)
{
  // Example: rmExecute has ordinal 2 and gives 4; rmPrint has ordinal 7 and gives 128.
  const auto mask = static_cast<int32_t>(std::trunc(std::pow(2.0, static_cast<int>(ARightMask))));
  return CheckRight(ARightCode, mask);
}

void TzefuiRightsController::StandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete,
                                            bool &AExport)
{
  GetStandardRights(ARightCode, AInsert, AEdit, ADelete, AExport);
}

TzefuiRightsController *zefuiRightsController() { return GRightsController; }

bool ZefuiModuleExecuteAllowed(const TzefuiModuleInfo &AModuleInfo)
{
  auto *hook = zefuiRightsController();
  // Either condition allows execution without calling CheckRight.
  if (!hook || AModuleInfo.RightCode == ZefuiNoRightCheck)
    return true;
  return hook->RightEnabled(AModuleInfo.RightCode, TzefuiRightMask::rmExecute);
}

void ZefuiCheckModuleExecuteRight(const TzefuiModuleInfo &AModuleInfo)
{
  if (!ZefuiModuleExecuteAllowed(AModuleInfo))
    ZEF_RAISE(EzefuiRightException,
              QString::fromUtf8(SZefuiNoRightFmt).replace(QStringLiteral("%s"), QString::fromUtf8(SZefuiExecuteRightWord)));
}

} // namespace zef
