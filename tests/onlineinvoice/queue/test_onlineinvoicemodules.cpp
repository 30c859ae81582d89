// The online-invoice installer ties the queue module to the shell's modules: the hooks of
// the web update, the main window, the firm and partner dialogs are filled while the
// modules live and emptied with them; the monitor and the options page are registered.
#include "onlineinvoice/onlineinvoicemodules.h"

#include "registers/firms/frm_cegmod.h"
#include "registers/partners/frm_partnermod.h"
#include "shell/frm_webupdate.h"
#include "shell/mainactions.h"
#include "shell/mainwindowhooks.h"
#include "shell/shellmodules.h"
#include "zef/ui/zefuimodules.h"

#include <gtest/gtest.h>

namespace {

TEST(OnlineInvoiceModules, HooksLiveWithTheShellModules)
{
  TOnlineInvoiceModules::Install();
  TOnlineInvoiceModules::Install(); // once is enough
  EXPECT_TRUE(zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_ONLINESZAMLA")));
  // The posting wizard of queried invoices is the main window's command, under its right.
  EXPECT_TRUE(TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("Tfrm_FELADASNOI")));
  const auto &wizards = TMainActionTables::Wizards();
  const auto row = std::find_if(wizards.begin(), wizards.end(), [](const TMainWizardRow &R) {
    return QString::fromLatin1(R.Command) == QLatin1String("Tfrm_FELADASNOI");
  });
  ASSERT_NE(row, wizards.end());
  EXPECT_EQ(QString::fromLatin1(row->Action), QStringLiteral("a_SRVO_FAD_NOI"));
  EXPECT_EQ(row->RightCode, 906);
  {
    TShellModules modules;
    ASSERT_TRUE(Tfrm_WEBUPDATE::Services().InvoiceAgentActive);
    ASSERT_TRUE(Tfrm_WEBUPDATE::Services().SetInvoiceAgentActive);
    EXPECT_FALSE(Tfrm_WEBUPDATE::Services().InvoiceAgentActive()); // not connected: no agent
    EXPECT_TRUE(MainWindowHooks().AllInvoicesDoneOrManualSend);
    EXPECT_TRUE(Tfrm_CEGMOD::OnlineInvoiceRegistrationTest);
    EXPECT_TRUE(Tfrm_PARTNERMOD::ConnectionTest);
    EXPECT_TRUE(Tfrm_PARTNERMOD::TaxNumberLookup);
  }
  EXPECT_FALSE(Tfrm_WEBUPDATE::Services().InvoiceAgentActive);
  EXPECT_FALSE(MainWindowHooks().AllInvoicesDoneOrManualSend);
  EXPECT_FALSE(Tfrm_CEGMOD::OnlineInvoiceRegistrationTest);
  EXPECT_FALSE(Tfrm_PARTNERMOD::TaxNumberLookup);
}

} // namespace
