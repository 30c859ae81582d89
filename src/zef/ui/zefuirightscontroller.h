#pragma once

// The right-check hook: an abstract object that the application derives against its own
// user rights and creates once at start. The framework only asks it.

#include <QString>
#include <cstdint>

namespace zef {

class TzefuiModuleInfo;

enum class TzefuiRightMask { rmVisible, rmReadOnly, rmExecute, rmInsert, rmEdit, rmDelete, rmExport, rmPrint };

// Right code that means "no check".
constexpr int32_t ZefuiNoRightCheck = -7000;

class TzefuiRightsController
{
public:
  // The new object becomes the one hook of the process.
  TzefuiRightsController();
  virtual ~TzefuiRightsController();
  TzefuiRightsController(const TzefuiRightsController &) = delete;
  TzefuiRightsController &operator=(const TzefuiRightsController &) = delete;

  virtual bool CheckRight(int32_t ARightCode, int32_t AMaskValue) = 0;
  virtual void GetStandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport) = 0;

  // CheckRight with 2 to the power of the mask's ordinal.
  bool RightEnabled(int32_t ARightCode, TzefuiRightMask ARightMask);
  void StandardRights(int32_t ARightCode, bool &AInsert, bool &AEdit, bool &ADelete, bool &AExport);
};

// The hook of the process, or nullptr when the application has created none.
TzefuiRightsController *zefuiRightsController();

// Whether the module may be executed: true without a hook or for right code -7000.
bool ZefuiModuleExecuteAllowed(const TzefuiModuleInfo &AModuleInfo);
// The same check for paths that open a module from code: raises EzefuiRightException
// "Önnek nincs jogosultsága végrehajtani a funkciót!" when refused.
void ZefuiCheckModuleExecuteRight(const TzefuiModuleInfo &AModuleInfo);

extern const char *const SZefuiNoExecuteRight;    // shown when a menu action is refused
extern const char *const SZefuiNoRightFmt;        // "Önnek nincs jogosultsága %s!"
extern const char *const SZefuiExecuteRightWord;  // the action word of the execute mask

} // namespace zef
