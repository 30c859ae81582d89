#pragma once

// The framework's rights hook answered from the logged-in user's rights.

#include "zef/ui/zefuirightscontroller.h"

class TUserRights;

class TRightsController : public zef::TzefuiRightsController
{
public:
  // The rights object asked (none: the process-wide UserRights()).
  explicit TRightsController(const TUserRights *ARights = nullptr);

  // TUserRights.UserRightEnabled with the code and the mask.
  bool CheckRight(int32_t ARightCode, int32_t AMaskValue) override;
  // Insert 8, edit 16, delete 32, export 64 of the code.
  void GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) override;

private:
  const TUserRights &Rights() const;
  const TUserRights *FRights;
};
