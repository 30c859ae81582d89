/*
 * Drives the modal login dialog over the fixture's main data module, once with a profile that
 * opens and once with one that cannot. SetUp ties the dialog's and the login log's static hooks to
 * dm and config, and TearDown empties or restores them. A test queues its dialog handler with
 * onModal first, because Login returns only after the dialog has closed.
 */
#include "dmmaintestfixture.h"

#include "shell/frm_login.h"
#include "shell/loginchecker.h"
#include "shell/loginwiring.h"
#include "shell/shellsql.h"

#include "support/modaldialogs.h"
#include "zef/common/passwordcoder.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class Shell_LoginOnMainModule : public orvena::test::DmMainFixture
{
protected:
  void SetUp() override
  {
    DmMainFixture::SetUp();
    // Read before the units are connected, so TearDown puts back the handler that was there
    // earlier.
    FOldSend = TLoginLog::OnSendEvent;
    ConnectShellLoginUnits(*dm);
    Tfrm_LOGIN::Profiles = &config;
  }
  void TearDown() override
  {
    // These statics outlive the test, so they are cleared before the base class takes down the
    // objects they refer to.
    SetShellSQLStore(nullptr);
    Tfrm_LOGIN::Profiles = nullptr;
    Tfrm_LOGIN::OpenDatabase = {};
    Tfrm_LOGIN::AddNewDatabase = {};
    TLoginLog::OnSendEvent = FOldSend;
    DmMainFixture::TearDown();
  }
  std::function<void(const QString &)> FOldSend;
};

} // namespace

TEST_F(Shell_LoginOnMainModule, LoginOpensTheProfileAndSetsTheModulesUserParameter)
{
  Open();
  dm->fdc_MAIN().ExecSQL(
    QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME, LOGIN_PSWD, PWDMODE_LOGIN, PWDCHANGE) "
                   "values (60, 'Fő Felhasználó', 'fo', :PSWD, 2, 0)"),
    {QStringLiteral("PSWD")},
    {zef::Variant(zef::TPasswordCoder::EncodePassword(QStringLiteral("jo"), zef::TPasswordEncodeType::etPbkdf2))});
  // Closed here so that Login has to open the database itself; otherwise the Connected check below
  // would prove nothing.
  dm->CloseDatabase();

  orvena::test::onModal([](QDialog *d) {
    auto *login = qobject_cast<Tfrm_LOGIN *>(d);
    ASSERT_NE(login, nullptr);
    login->ed_LOGINNAME->setText(QStringLiteral("fo"));
    login->ed_PASSWORD->setText(QStringLiteral("jo"));
    login->btn_OK->click();
  });
  QString error;
  ASSERT_TRUE(Tfrm_LOGIN::Login(error)) << error.toStdString();
  EXPECT_TRUE(dm->Connected());
  EXPECT_EQ(dm->cp_MAIN().GetParamValue(QStringLiteral("CURRENT_USER_ID")).AsInteger(), 60);

  TLoginLog::WriteLogin(60, 3);
  EXPECT_EQ(dm->fdc_MAIN()
              .ExecSQLResult(QStringLiteral("select count(*) from LOGINLOGS where USER_ID = 60 and CEG_ID = 3"),
                             {QStringLiteral("COUNT")})
              .AsInteger(),
            1);
}

TEST_F(Shell_LoginOnMainModule, ProfileThatCannotBeOpenedHandsItsErrorToTheCaller)
{
  const int bad = AddProfile(QStringLiteral("Hiányzó"), FDir.filePath("nincs.fdb"));
  // As the last used profile it is the one tried when OK is pressed with no other input.
  config.LastUsedConfigName = config.GetDatabaseConfig(bad)->Name();
  orvena::test::onModal([](QDialog *d) {
    auto *login = qobject_cast<Tfrm_LOGIN *>(d);
    ASSERT_NE(login, nullptr);
    login->btn_OK->click();
  });
  QString error;
  EXPECT_FALSE(Tfrm_LOGIN::Login(error));
  EXPECT_FALSE(error.isEmpty());
}
