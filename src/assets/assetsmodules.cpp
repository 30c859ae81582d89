#include "assetsmodules.h"

#include "frm_befeszkbekerules.h"
#include "frm_befeszkcsoport.h"
#include "frm_befeszkdeletemuvelet.h"
#include "frm_befeszkeszkoz.h"
#include "frm_befeszkeszkozmod.h"
#include "frm_befeszkhely.h"
#include "frm_fejlesztesitartalek.h"
#include "frm_befeszknewmuvelet.h"

#include "posting/befeszkfeladas.h"

namespace {

// The new-operation dialog's posting: the posting core's asset posting, one object for
// each operation.
class TBefeszkFeladasHook : public IBefeszkFeladas
{
public:
  explicit TBefeszkFeladasHook(zef::TzefDatabaseController *AController) : FFeladas(AController) {}
  void FeladasEgyedi(zef::TzefTransaction *ATransaction, int AMuveletID, const QDate &ADatum, int AUzletiEvID,
                     int ANaploID, const QString &ABizonylatszam, bool AElonezet) override
  {
    FFeladas.FeladasEgyedi(ATransaction, AMuveletID, ADatum, AUzletiEvID, ANaploID, ABizonylatszam, AElonezet);
  }

private:
  TBefeszkFeladas FFeladas;
};

} // namespace

void TAssetsModules::InstallPosting()
{
  BefeszkFeladasFactory() = [](zef::TzefDatabaseController *AController) {
    return std::unique_ptr<IBefeszkFeladas>(std::make_unique<TBefeszkFeladasHook>(AController));
  };
}

void TAssetsModules::Install()
{
  // The record dialogs are opened by their lists, not from the menu: no action name, no
  // right code of their own.
  Tfrm_BefeszkNewMuvelet::RegisterModule();
  Tfrm_BefeszkDeleteMuvelet::RegisterModule();
  Tfrm_BefeszkEszkozMod::RegisterModule();
  Tfrm_BefeszkEszkoz::RegisterModule();
  Tfrm_BefeszkHely::RegisterModule();
  Tfrm_BefeszkBekerules::RegisterModule();
  Tfrm_BefeszkCsoport::RegisterModule();
  Tfrm_FejlesztesiTartalek::RegisterModule();
  InstallPosting();
}
