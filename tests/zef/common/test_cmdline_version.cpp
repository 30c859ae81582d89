// Command-line switches, version numbers and restarting the program.
#include "zef/common/zefapplication.h"
#include "zef/common/zefcommandline.h"
#include "zef/common/zefversion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zef;

TEST(CmdLine_Parse, SwitchesValuesAndLooseWords)
{
  TzefCommandLine cl;
  EXPECT_EQ(cl.CommandSeparator(), QChar(u'-'));
  // The separator must be set before parsing, since it decides which words are switches.
  cl.SetCommandSeparator(u'/');
  cl.ParseParams({QStringLiteral("first"), QStringLiteral("/db"), QStringLiteral("/home/a b/Profil.cfg"),
                  QStringLiteral("/UPDATE"), QStringLiteral("/backup"), QStringLiteral("second"),
                  QStringLiteral("third"), QString(), QStringLiteral("/Db"), QStringLiteral("Other")});
  // The first /db gets no value because the next word also starts with the separator; /Db later
  // supplies Other, as names ignore case.
  EXPECT_EQ(cl.GetParam(QStringLiteral("DB")), QStringLiteral("Other")); // a later value replaces
  EXPECT_TRUE(cl.ParamExists(QStringLiteral("update")));
  EXPECT_TRUE(cl.GetIsEmptyParam(QStringLiteral("Update")));
  // A name that was never given also counts as empty, so only ParamExists tells an absent switch
  // from one without a value.
  EXPECT_TRUE(cl.GetIsEmptyParam(QStringLiteral("RESTORE")));
  EXPECT_FALSE(cl.ParamExists(QStringLiteral("RESTORE")));
  // a word after a switch is its value; loose words are numbered in order
  EXPECT_EQ(cl.GetParam(QStringLiteral("BACKUP")), QStringLiteral("second"));
  EXPECT_EQ(cl.GetParam(QStringLiteral("@1")), QStringLiteral("first"));
  EXPECT_EQ(cl.GetParam(QStringLiteral("@2")), QStringLiteral("third"));
  EXPECT_TRUE(cl.ParamExists(QStringLiteral("@3"))); // the empty word
  // The seven entries are DB, UPDATE, BACKUP, @1, @2, @3 and the path, which begins with the
  // separator and so became a switch of its own instead of the value of /db.
  EXPECT_EQ(cl.Count(), 7);
  // parsing again adds, the loose count goes on
  cl.ParseParams({QStringLiteral("fourth")});
  EXPECT_EQ(cl.GetParam(QStringLiteral("@4")), QStringLiteral("fourth"));

  TzefCommandLine dash;
  dash.ParseParams({QStringLiteral("/DB"), QStringLiteral("-x")});
  // With the default dash, a word that starts with a slash is an ordinary loose word.
  EXPECT_EQ(dash.GetParam(QStringLiteral("@1")), QStringLiteral("/DB"));
  EXPECT_TRUE(dash.ParamExists(QStringLiteral("X")));
}

TEST(Version_Numbers, ParseCompareAndPrint)
{
  EXPECT_EQ(ParseVersion(QStringLiteral("2.5.13.0")), TzefVersion(2, 5, 13, 0));
  // Missing trailing parts are filled with zeros.
  EXPECT_EQ(VersionToString(ParseVersion(QStringLiteral("3"))), QStringLiteral("3.0.0.0"));
  // 65537 is 65536 + 1, so 1 remains.
  EXPECT_EQ(ParseVersion(QStringLiteral("65537.1")).Major, 1); // low 16 bits
  try {
    ParseVersion(QStringLiteral("1.2.3.4.5"));
    FAIL() << "no error";
  } catch (const EZEFVersionException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Too many version tag!"));
  }
  // Only parts missing at the end become zero; an empty part between two dots is an error.
  EXPECT_THROW(ParseVersion(QStringLiteral("1..2")), EConvertError);
  EXPECT_THROW(ParseVersion(QStringLiteral("1.x")), EConvertError);
  EXPECT_THROW(ParseVersion(QString()), EConvertError);
  // The result is not a sign: 0 means equal, 1 that the first version is higher, 2 that the second
  // is. Parts compare as numbers, so 1.10 is above 1.9.
  struct Case { const char *a; const char *b; int result; };
  const Case cases[] = {{"1.2", "1.2.0.0", 0}, {"1.10", "1.9", 1}, {"1.9", "1.10", 2},
                        {"2.0.0.1", "2", 1},   {"1.2.3.4", "1.2.4", 2}, {"0.1", "0.1.0", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result) << c.a << " " << c.b;
  // The printed form has four parts while the ORVENA_VERSION text has three, hence the added zero.
  EXPECT_EQ(VersionToString(ProgramVersionNumber()), QStringLiteral(ORVENA_VERSION) + QStringLiteral(".0"));
}

// The restart test runs the test program three times: this test starts a child that
// restarts itself; the new instance (seen by its "/UPDATE" switch) writes its arguments.
TEST(App_Restart, NewInstanceGetsTheSwitchAndTheOldParameters)
{
  // Only the child processes enter this branch, because the variable is set for them below. The
  // first lacks /UPDATE and restarts; the second has it, which ends the chain, and reports its
  // arguments.
  if (qEnvironmentVariableIsSet("ORVENA_RESTART_PROBE")) {
    const QStringList args = QCoreApplication::arguments();
    if (!args.contains(QStringLiteral("/UPDATE")))
      TzefApplication::Restart({QStringLiteral("/UPDATE")}); // does not return
    // The parent waits for the final name to exist, so the text is written under another name and
    // renamed once complete. Written directly, the file could be read half finished.
    QFile out(qEnvironmentVariable("ORVENA_RESTART_PROBE") + QStringLiteral(".part"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first argument is the program's own path and is left out; the parent splits the rest at
    // the newlines.
    out.write(args.mid(1).join(u'\n').toUtf8());
    out.close();
    ASSERT_TRUE(QFile::rename(out.fileName(), qEnvironmentVariable("ORVENA_RESTART_PROBE")));
    return;
  }
  // The blanks in the folder and profile names show that a parameter with spaces arrives as one
  // argument.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvena restart XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  const QString probe = dir.filePath(QStringLiteral("args.txt"));
  const QString profile = dir.filePath(QStringLiteral("my profile.cfg"));
  QProcess child;
  // setProcessEnvironment replaces the whole environment, so the child's set starts as a copy of
  // the present one.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVENA_RESTART_PROBE"), probe);
  // the filter travels in the environment, so the command line holds only the program's words
  env.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("App_Restart.NewInstanceGetsTheSwitchAndTheOldParameters"));
  child.setProcessEnvironment(env);
  // the new instance inherits these; a pipe closed after the child ends would kill it
  child.setStandardOutputFile(QProcess::nullDevice());
  child.setStandardErrorFile(QProcess::nullDevice());
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("/DB"), profile});
  ASSERT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.exitCode(), 0);
  // The end of the child does not mean that the new instance has reported yet, so its file is
  // awaited separately, for at most 20 seconds.
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(probe) && timer.elapsed() < 20000)
    QThread::msleep(20);
  QFile in(probe);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the new instance did not report";
  const QStringList got = QString::fromUtf8(in.readAll()).split(u'\n');
  EXPECT_EQ(got, (QStringList{QStringLiteral("/UPDATE"), QStringLiteral("/DB"), profile}));
}

TEST(App_Restart, ArgumentsPutTheNewSwitchesFirst)
{
  // The argument list is put together by a function of its own, so the order can be checked
  // without starting a process.
  EXPECT_EQ(TzefApplication::RestartArguments({}, {QStringLiteral("/DB"), QStringLiteral("a b")}),
            (QStringList{QStringLiteral("/DB"), QStringLiteral("a b")}));
  EXPECT_EQ(TzefApplication::RestartArguments({QStringLiteral("/UPDATE")}, {QStringLiteral("x")}),
            (QStringList{QStringLiteral("/UPDATE"), QStringLiteral("x")}));
}
