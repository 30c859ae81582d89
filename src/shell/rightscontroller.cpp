/*
 * Passes the framework's rights questions on to a TUserRights object and keeps no answers, so a
 * change of rights shows at the next call.
 */
#include "rightscontroller.h"

#include "userrights.h"

TRightsController::TRightsController(const TUserRights *ARights) : FRights(ARights) {}

// The object given at construction is not owned and must outlive the controller; null selects
// UserRights(), looked up on each call.
const TUserRights &TRightsController::Rights() const { return FRights ? *FRights : UserRights(); }

bool TRightsController::CheckRight(int32_t ARightCode, int32_t AMaskValue)
{
  return Rights().UserRightEnabled(ARightCode, AMaskValue);
}

void TRightsController::GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete,
                                          bool &AExport)
{
  const TUserRights &r = Rights();
  AInsert = r.UserRightEnabled(ARightCode, TUserRights::rmInsert);
  AEdit = r.UserRightEnabled(ARightCode, TUserRights::rmEdit);
  ADelete = r.UserRightEnabled(ARightCode, TUserRights::rmDelete);
  AExport = r.UserRightEnabled(ARightCode, TUserRights::rmExport);
}
