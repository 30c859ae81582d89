/*
 * Edits the error-report settings: the screenshot switch and the proxy. All values pass through
 * bindings to the installation's working copy. The password is the exception to the usual round
 * trip, as it is written but never read back into its box.
 */
#include "frame_options_traker.h"

#include "dm_datacommon.h"
#include "optionsworkcopies.h"

#include "common/globalconfig.h"

#include <QFormLayout>
#include <QGroupBox>

Tframe_OPTIONS_TRAKER::Tframe_OPTIONS_TRAKER(QWidget *AParent) : Tframe_OPTIONSBASE(AParent)
{
  auto mantis = []() -> TMantisConfig & { return *Work().WorkGlobalConfig().MantisConfig; };
  cb_SENDSCREENSHOOT = AddCheck("cb_SENDSCREENSHOOT", QStringLiteral("Képernyőkép küldése hiba esetén"));
  BindCheck(cb_SENDSCREENSHOOT, [mantis]() -> bool & { return mantis().SendScreenShot; });
  cb_USEPROXY = AddCheck("cb_USEPROXY", QStringLiteral("Proxy beállítások használata"));
  BindCheck(cb_USEPROXY, [mantis]() -> bool & { return mantis().ProxyActive; });
  gb_PROXY = AddGroup(QStringLiteral("gb_PROXY"), QStringLiteral("Proxy beállítások"));
  QFormLayout *form = AddForm(gb_PROXY);
  ed_URL = AddEdit(form, "ed_URL", QStringLiteral("Url:"));
  BindText(ed_URL, [mantis]() -> QString & { return mantis().ProxyUrl; });
  ed_PROXYUSER = AddEdit(form, "ed_PROXYUSER", QStringLiteral("Felhasználó:"));
  BindText(ed_PROXYUSER, [mantis]() -> QString & { return mantis().ProxyUser; });
  // The stored password is never shown: an empty box keeps it, a typed one replaces it.
  ed_PROXYPASSWORD = AddEdit(form, "ed_PROXYPASSWORD", QStringLiteral("Jelszó:"));
  ed_PROXYPASSWORD->setEchoMode(QLineEdit::Password);
  ed_PROXYPASSWORD->setPlaceholderText(QStringLiteral("változatlan"));
  Tdm_DataCommon::AddPasswordViewButton(ed_PROXYPASSWORD);
  // Loading clears the box, so text left from earlier is not saved again. Saving goes through
  // SetProxyPassword, and only for a non-empty text.
  Bind([this] { ed_PROXYPASSWORD->clear(); },
       [this, mantis] {
         if (!ed_PROXYPASSWORD->text().isEmpty())
           mantis().SetProxyPassword(ed_PROXYPASSWORD->text());
       });
  // Covers the full range of 16-bit port numbers.
  spe_PROXYPORT = AddSpin(form, "spe_PROXYPORT", QStringLiteral("Port:"), 0, 65535);
  BindSpin(spe_PROXYPORT, [mantis]() -> int & { return mantis().ProxyPort; });
  Finish();
}

void Tframe_OPTIONS_TRAKER::LoadParameters()
{
  LoadBindings();
}

// The proxy fields are written back whether or not the proxy switch is on, so turning it off keeps
// them.
void Tframe_OPTIONS_TRAKER::SaveParameters()
{
  SaveBindings();
}
