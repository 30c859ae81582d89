// Starting programs, URL texts and downloads against a local server.
#include "support/localhttpserver.h"
#include "support/modaldialogs.h"
#include "zef/common/storage.h"
#include "zef/common/zefexec.h"
#include "zef/common/zefinet.h"
#include "zef/common/zefurl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;
using orvena::test::LocalHttpServer;

namespace {

// The body goes in behind the shebang line and needs its own line feeds. The script lives in the
// caller's temporary directory and vanishes with it, so the directory has to outlive the run.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("#!/bin/sh\n" + body);
  // Closing flushes the body and releases the write handle; Linux refuses to execute a file that
  // is still open for writing.
  f.close();
  // The tests start the script by its path, which needs the owner's execute bit.
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// The marker text keeps a file that was not written apart from an empty one, so a failed
// comparison shows which of the two happened.
QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(Url_Texts, Table)
{
  // pathNoHost and pathHost are the results of the same call with its flag false and true. Both
  // drop the file name and the closing slash, and the form with the host also drops the user
  // information, as the first row shows. In the localhost row the host comes back empty although
  // the path with host still contains it.
  struct Case { const char *url; const char *file; const char *pathNoHost; const char *pathHost; const char *host; const char *proto; };
  const Case cases[] = {
      {"http://u:p@example.hu/dir/sub/file.zip", "file.zip", "dir/sub", "http://example.hu/dir/sub", "example.hu", "http"},
      {"https://example.hu/dir/", "", "dir", "https://example.hu/dir", "example.hu", "https"},
      {"ftp://localhost/x", "x", "", "ftp://localhost", "", "ftp"},
      {"file.txt", "file.txt", "", "", "file.txt", ""}, // a dotted text counts as a host
  };
  for (const auto &c : cases) {
    const QString u = QString::fromLatin1(c.url);
    EXPECT_EQ(TzefUrl::ExtractFileName(u), QString::fromLatin1(c.file)) << c.url;
    EXPECT_EQ(TzefUrl::ExtractFilePath(u, false), QString::fromLatin1(c.pathNoHost)) << c.url;
    EXPECT_EQ(TzefUrl::ExtractFilePath(u, true), QString::fromLatin1(c.pathHost)) << c.url;
    EXPECT_EQ(TzefUrl::ExtractHost(u), QString::fromLatin1(c.host)) << c.url;
    EXPECT_EQ(TzefUrl::ExtractProtocol(u), QString::fromLatin1(c.proto)) << c.url;
  }
}

TEST(Url_Texts, UserInformation)
{
  // The password itself holds a colon, so the user name has to end at the first one and the rest,
  // "tit:ok", stays whole.
  const QString u = QStringLiteral("https://anna:tit:ok@host.hu/a");
  EXPECT_EQ(TzefUrl::ExtractUserName(u), QStringLiteral("anna"));
  EXPECT_EQ(TzefUrl::ExtractPassword(u), QStringLiteral("tit:ok"));
  EXPECT_EQ(TzefUrl::RemoveUserNameAndPassword(u), QStringLiteral("https://host.hu/a"));
  // An empty user name means no replacement: the URL comes back unchanged even though a password
  // is given.
  EXPECT_EQ(TzefUrl::ReplaceUserNameAndPassword(u, QString(), QStringLiteral("x")), u);
  // With an empty password the colon is left out too, giving "bela@" and not "bela:@".
  EXPECT_EQ(TzefUrl::ReplaceUserNameAndPassword(u, QStringLiteral("bela"), QString()),
            QStringLiteral("https://bela@host.hu/a"));
  // Without a protocol the user information goes to the very front of the text.
  EXPECT_EQ(TzefUrl::ReplaceUserNameAndPassword(QStringLiteral("host.hu/a"), QStringLiteral("b"), QStringLiteral("c")),
            QStringLiteral("b:c@host.hu/a"));
  EXPECT_EQ(TzefUrl::ExtractUserName(QStringLiteral("http://host.hu")), QString());
}

TEST(Exec_Process, CreationFlagsMapToTheStoredBits)
{
  // The expected numbers are single bits: 32768 is bit 15, and the default set is bits 5 and 9
  // together, 32 + 512 = 544. Moving an enumerator would change what is stored, so the values are
  // spelled out here.
  EXPECT_EQ(TExecCreationFlags({TExecCreationFlag::ecfDebugProcess}).ToSystemFlags(), 1u);
  EXPECT_EQ(TExecCreationFlags({TExecCreationFlag::ecfAboveNormalPriorityClass}).ToSystemFlags(), 32768u);
  EXPECT_EQ(TExecCreationFlags({TExecCreationFlag::ecfDefaultErrorMode}).ToSystemFlags(), 1u << 26);
  EXPECT_EQ(TExecCreationFlags({TExecCreationFlag::ecfProfileServer}).ToSystemFlags(), 1u << 30);
  EXPECT_EQ(TExecCreationFlags::Default().ToSystemFlags(), 32u | 512u);
}

TEST(Exec_Process, WaitsAndReturnsTheExitCodeWithArgumentsIntact)
{
  QTemporaryDir dir;
  const QString out = dir.filePath("args.txt");
  // Brackets and one line per argument make a wrongly split or joined argument visible in the
  // output file.
  const QString script = writeScript(dir, "rec.sh", "for a in \"$@\"; do echo \"[$a]\"; done > \"$OUT\"\nexit 3\n");
  QStringList env = QProcess::systemEnvironment();
  env << QStringLiteral("OUT=") + out;
  // A start value that the script does not return, so the 3 below has to come from the call.
  uint32_t code = 99;
  // The arguments arrive as one text. Quotes group words and are removed, but no shell interprets
  // the rest: the semicolon does not start a second command and $HOME reaches the script
  // unexpanded.
  ASSERT_TRUE(TzefExec::ExecuteProcess(code, script, QStringLiteral("/DB \"/tmp/a b/c.cfg\" \"x;rm -rf y\" $HOME"),
                                       dir.path(), true, {}, &env));
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(readAll(out), QByteArray("[/DB]\n[/tmp/a b/c.cfg]\n[x;rm -rf y]\n[$HOME]\n"));
  // A program that cannot be started is reported by the return value, not by an exception.
  EXPECT_FALSE(TzefExec::ExecuteProcess(code, dir.filePath("nope"), QString(), QString(), true));
}

TEST(Exec_Process, ShellOpenUsesTheDocumentOpener)
{
  QTemporaryDir dir;
  const QString out = dir.filePath("opened.txt");
  // The output path is written into the script because this call passes no environment of its own.
  const QString opener = writeScript(dir, "opener.sh", "echo \"$1\" > \"" + out.toUtf8() + "\"\n");
  const QString saved = TzefExec::DocumentOpener();
  TzefExec::DocumentOpener() = opener;
  uint32_t code = 0;
  // "Shell.Open" in place of a program selects the opener, and the argument text is the document.
  // Waiting for the end matters, since the file is read right afterwards.
  const bool started = TzefExec::ExecuteProcess(code, QStringLiteral("Shell.Open"),
                                                QStringLiteral("\"/tmp/my doc.pdf\""), QString(), true);
  // The opener is shared by the whole process. It is put back before the ASSERT, which would leave
  // the test on failure and skip the restore.
  TzefExec::DocumentOpener() = saved;
  ASSERT_TRUE(started);
  EXPECT_EQ(readAll(out), QByteArray("/tmp/my doc.pdf\n"));
}

TEST(Exec_Capture, LinesArriveInOrderAcrossChunks)
{
  QTemporaryDir dir;
  // first chunk without a line feed, the rest of the line later; stderr merged; a last
  // line without a line feed is still handed over
  const QString script = writeScript(dir, "out.sh",
                                     "printf 'gbak: part'; sleep 0.2; printf 'ial\\r\\nsecond\\n'; echo err >&2; printf tail\nexit 1\n");
  QStringList lines;
  uint32_t code = 0;
  // The return value says that the program ran; its exit code 1 does not turn it into false.
  ASSERT_TRUE(TzefExec::ExecuteAndCaptureProcess(code, script, QStringList(), QString(),
                                                 [&](const QString &l) { lines << l; }));
  EXPECT_EQ(code, 1u);
  // The 0.2 second pause splits the first line into "gbak: part" and "ial", which have to be
  // joined again. The carriage return before the line feed is removed as well.
  EXPECT_EQ(lines, QStringList({"gbak: partial", "second", "err", "tail"}));

  // The unfinished rest travels between calls in this variable: "ab" yields no line and stays
  // pending, "c\nd" completes it to "abc" and leaves "d".
  QString pending;
  EXPECT_TRUE(TzefExec::SplitCapturedLines(pending, QStringLiteral("ab")).isEmpty());
  EXPECT_EQ(TzefExec::SplitCapturedLines(pending, QStringLiteral("c\nd")), QStringList({"abc"}));
  EXPECT_EQ(pending, QStringLiteral("d"));
}

TEST(Exec_Capture, AStopRequestKillsTheProgram)
{
  QTemporaryDir dir;
  // The sleep is twice the time limit checked below, so a run that merely waited for the script to
  // end would fail.
  const QString script = writeScript(dir, "long.sh", "echo started\nsleep 60\necho never\n");
  QStringList lines;
  uint32_t code = 0;
  int polls = 0;
  QElapsedTimer timer;
  timer.start();
  // The stop is requested once the first line has arrived, which makes the expected output
  // certain. The call still returns true, as the program did start.
  ASSERT_TRUE(TzefExec::ExecuteAndCaptureProcess(
    code, script, QStringList(), QString(), [&](const QString &l) { lines << l; }, {}, nullptr,
    [&] { return !lines.isEmpty() && ++polls > 0; }));
  EXPECT_LT(timer.elapsed(), 30000);
  EXPECT_EQ(code, uint32_t(-1)) << "a stopped program has no exit code of its own";
  EXPECT_EQ(lines, QStringList{"started"});
}

// A stopped program is asked to end and gets to release what it holds (as the backup
// tool's engine releases its shared locks on SIGTERM); only one that does not end within
// the grace period is killed, so a stop never waits for good.
TEST(Exec_Capture, AStopRequestLetsTheProgramCleanUpAndKillsOnlyOneThatStays)
{
  // Lines is the whole expected output, CleanedUp tells whether the mark file must exist
  // afterwards, and Killed whether the grace period has to run out first.
  struct TCase
  {
    const char *Name;
    QByteArray Body;
    QStringList Lines;
    bool CleanedUp;
    bool Killed;
  };
  // The sleep runs in the background because a shell runs a trap only after its foreground command
  // has ended, while wait is interrupted at once. The trap also kills the sleep, which would
  // otherwise linger for up to 30 seconds with the output pipe still open.
  const QByteArray cleaning = "trap 'echo cleaning up; touch \"$MARK\"; kill $pid; exit 3' TERM\n"
                              "echo started\nsleep 30 & pid=$!\nwait $pid\necho never\n";
  // An empty trap makes the shell ignore SIGTERM, so the request alone cannot end it. Its 5
  // seconds exceed both the grace period and the 4000 ms limit below, so ending by itself would be
  // too late to pass.
  const QByteArray staying = "trap '' TERM\necho started\nsleep 5\necho never\n";
  const int grace = 700;
  for (const TCase &c : {TCase{"ends on the request", cleaning, {"started", "cleaning up"}, true, false},
                         TCase{"ignores the request", staying, {"started"}, false, true}}) {
    SCOPED_TRACE(c.Name);
    // A new directory for each case, so that the mark left by the first cannot be taken for one
    // made by the second.
    QTemporaryDir dir;
    const QString mark = dir.filePath("cleaned");
    const QString script = writeScript(dir, "tool.sh", c.Body);
    QStringList env = QProcess::systemEnvironment();
    env << QStringLiteral("MARK=") + mark;
    QStringList lines;
    uint32_t code = 0;
    // Started at the first stop answer and not at the program start, so it measures the time from
    // the request to the return of the call.
    QElapsedTimer sinceStop;
    ASSERT_TRUE(TzefExec::ExecuteAndCaptureProcess(
      code, script, QStringList(), QString(), [&](const QString &l) { lines << l; }, {}, &env,
      [&] {
        // Stopping before "started" was printed could hit the shell before its trap is set.
        if (lines.isEmpty())
          return false;
        // The question can be asked again while the program is ending; a restart of the timer
        // would make the measured grace too short.
        if (!sinceStop.isValid())
          sinceStop.start();
        return true;
      },
      grace));
    // The cleaning script exits with 3 in its trap, yet the caller sees the stopped value and not
    // that 3.
    EXPECT_EQ(code, uint32_t(-1)) << "a stopped program has no exit code of its own";
    EXPECT_EQ(lines, c.Lines) << "the output after the request still arrives";
    EXPECT_EQ(QFileInfo::exists(mark), c.CleanedUp);
    if (c.Killed) {
      EXPECT_GE(sinceStop.elapsed(), grace) << "killed only after the grace period";
    }
    // Well below the 5 and 30 seconds of the sleeps, so neither case may sit them out.
    EXPECT_LT(sinceStop.elapsed(), 4000);
  }
}

TEST(Exec_Admin, ElevatedStartSaysItIsNotAvailable)
{
  QString told;
  // A copy of the handler, put back after the call because the temporary one refers to a local
  // variable of this test.
  auto saved = TzefExec::NoticeHandler();
  TzefExec::NoticeHandler() = [&](const QString &t) { told = t; };
  EXPECT_FALSE(TzefExec::ExecuteAsAdmin(QStringLiteral("cmd"), true, QStringLiteral("/c copy a b")));
  TzefExec::NoticeHandler() = saved;
  EXPECT_EQ(told, TzefExec::AdminNotAvailableText());
}

namespace {

// The connection check answers from the machine's interfaces; tests talk to loopback only.
class LoopbackInet : public TzefInet
{
public:
  // Answering true here keeps the downloads independent of whether the machine running the tests
  // has a network.
  bool GetInetConnectedState(uint32_t &t) override
  {
    t = 2;
    return true;
  }
};

} // namespace

TEST(Inet_Download, WritesFilesAndReportsProgress)
{
  LocalHttpServer server;
  server.Serve("/a.bin", {200, "OK", QByteArray(3000, 'a'), {}});
  server.Serve("/b.txt", {200, "OK", QByteArray("hello"), {}});
  QTemporaryDir dir;
  LoopbackInet inet;
  // With sizes read in advance the total is known at the init event already: 3000 + 5 = 3005
  // bytes.
  inet.SetReadSizes(true);
  // The "sub" directory does not exist yet; the download has to create it.
  inet.AddFile(server.Url("/a.bin"), dir.filePath("sub/a.bin"), false);
  inet.AddFile(server.Url("/b.txt"), dir.filePath("b.txt"), false);
  QList<int> progress;
  int initTotal = -1;
  inet.OnDownload = [&](TzefInet *, TzefInetDownloadState s, int count, int index, int total, int totalCur, int fileTotal,
                        int fileCur, const QString &, const QString &, const QString &, bool &) {
    if (s == TzefInetDownloadState::idsInit) {
      EXPECT_EQ(count, 2);
      initTotal = total;
    } else if (s == TzefInetDownloadState::idsProgressFile) {
      // fileCur counts the bytes of the current file and totalCur those of all files so far, so
      // the total can be equal or larger but not smaller. The index starts at 1.
      progress << fileCur;
      EXPECT_LE(fileCur, fileTotal);
      EXPECT_GE(totalCur, fileCur);
      EXPECT_GE(index, 1);
    }
  };
  ASSERT_TRUE(inet.DownloadFiles());
  EXPECT_EQ(initTotal, 3005);
  EXPECT_EQ(readAll(dir.filePath("sub/a.bin")), QByteArray(3000, 'a'));
  EXPECT_EQ(readAll(dir.filePath("b.txt")), QByteArray("hello"));
  // 3000 bytes in blocks of at most 1014 take at least three reports (1014, 1014, 972), and the
  // five bytes of the second file take one more.
  ASSERT_GE(progress.size(), 4);
  EXPECT_EQ(progress.first(), TzefInet::BlockSize); // blocks of at most 1014 bytes
  EXPECT_FALSE(inet.Active());                      // the session this call opened is closed
}

TEST(Inet_Download, ErrorsCarryTheirCodeAndNoUserInformation)
{
  LocalHttpServer server;
  server.Serve("/secret/f.zip", {200, "OK", "data", "Basic dTpw"}); // u:p
  QTemporaryDir dir;
  LoopbackInet inet;
  try {
    // The user information is put into the address on purpose: the message has to quote the URL
    // without it.
    inet.DownloadFile(server.Url("/gone.zip").replace("http://", "http://joe:pw@"), dir.filePath("g.zip"), false);
    FAIL() << "no error";
  } catch (const EzefInetException &e) {
    EXPECT_EQ(e.ErrorCode(), 404);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nem található a(z) \"%1\" fájl!").arg(server.Url("/gone.zip"))))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n\r\n\"Not Found\"")));
    EXPECT_FALSE(e.Message().contains(QStringLiteral("joe")));
  }
  // The error page must not end up on disk under the target name.
  EXPECT_FALSE(QFile::exists(dir.filePath("g.zip")));
  try {
    inet.DownloadFile(server.Url("/secret/f.zip"), dir.filePath("f.zip"), false);
    FAIL() << "no error";
  } catch (const EzefInetException &e) {
    // A refused login has its own text, which names the directory "/secret" and not the file.
    EXPECT_EQ(e.ErrorCode(), 401);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nem sikerület bejelentkezni a frissítési oldalra!\r\nOldal: '%1'")
                                           .arg(server.Url("/secret"))));
  }
  // The same address works once the name and password are passed as separate arguments, which
  // shows that the 401 came from the missing login.
  EXPECT_TRUE(inet.DownloadFile(server.Url("/secret/f.zip"), QStringLiteral("u"), QStringLiteral("p"),
                                dir.filePath("f.zip"), false));
  EXPECT_EQ(readAll(dir.filePath("f.zip")), QByteArray("data"));
}

TEST(Inet_Download, CancelAndDeclinedOverwriteLeaveNoTruncatedFile)
{
  LocalHttpServer server;
  server.Serve("/big", {200, "OK", QByteArray(10000, 'x'), {}});
  QTemporaryDir dir;
  LoopbackInet inet;
  int notices = 0;
  // Replaces the message dialog, which would otherwise wait for a click.
  inet.ShowCancelled = [&](const QString &t) {
    ++notices;
    EXPECT_EQ(t, QStringLiteral("A felhasználó megszakította a folyamatot!"));
  };
  int blocks = 0;
  inet.OnDownload = [&](TzefInet *, TzefInetDownloadState s, int, int, int, int, int, int, const QString &,
                        const QString &, const QString &, bool &cancel) {
    // The cancel flag is an output parameter that is read after the handler returns. The 10000
    // bytes would take ten blocks, so a count that stays at 2 proves the early stop.
    if (s == TzefInetDownloadState::idsProgressFile && ++blocks == 2)
      cancel = true;
  };
  EXPECT_FALSE(inet.DownloadFile(server.Url("/big"), dir.filePath("big"), false));
  EXPECT_EQ(blocks, 2); // stops after the current block
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("big")));
  // Looks at the whole directory, so a partial file under another name would be noticed too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

  // an existing file is kept when the user does not want it replaced
  QFile keep(dir.filePath("big"));
  keep.open(QIODevice::WriteOnly);
  keep.write("old");
  keep.close();
  inet.OnDownload = nullptr;
  QString asked;
  // Consulted because the last argument of the next call is true; the handler receives the target
  // path, not the URL.
  inet.AskOverwrite = [&](const QString &f) {
    asked = f;
    return false;
  };
  EXPECT_FALSE(inet.DownloadFile(server.Url("/big"), dir.filePath("big"), true));
  EXPECT_EQ(asked, dir.filePath("big"));
  EXPECT_EQ(readAll(dir.filePath("big")), QByteArray("old"));
  inet.AskOverwrite = [](const QString &) { return true; };
  EXPECT_TRUE(inet.DownloadFile(server.Url("/big"), dir.filePath("big"), true));
  // Exactly 10000 bytes: the old three bytes are replaced, not appended to.
  EXPECT_EQ(readAll(dir.filePath("big")).size(), 10000);
}

TEST(Inet_Download, ConnectionFailureIsCodeOneAndTlsIsVerified)
{
  LoopbackInet inet;
  QTemporaryDir dir;
  try {
    // Nothing is expected to listen on port 1, so the connection is refused before there is any
    // HTTP status and the code is 1.
    inet.DownloadFile(QStringLiteral("http://127.0.0.1:1/x"), dir.filePath("x"), false);
    FAIL() << "no error";
  } catch (const EzefInetException &e) {
    EXPECT_EQ(e.ErrorCode(), 1);
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Hiba a művelet végrehajtása során!\r\n\r\n\"")));
  }
  // a plain-HTTP server spoken to over TLS fails the handshake: no silent fallback
  LocalHttpServer server;
  server.Serve("/x", {200, "OK", "x", {}});
  QString url = server.Url("/x");
  // Host and port stay the same, so the TLS handshake reaches a server that answers in plain HTTP.
  url.replace(QStringLiteral("http://"), QStringLiteral("https://"));
  EXPECT_THROW(inet.DownloadFile(url, dir.filePath("x"), false), EzefInetException);
  EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

TEST(Inet_Download, DefaultQuestionAsksBeforeReplacingAFile)
{
  LocalHttpServer server;
  server.Serve("/f", {200, "OK", "new", {}});
  QTemporaryDir dir;
  const QString target = dir.filePath("f.txt");
  QFile old(target);
  old.open(QIODevice::WriteOnly);
  old.write("old");
  old.close();
  LoopbackInet inet; // the default question and notice: the framework's message dialogs
  QString question, notice;
  // The dialogs open inside DownloadFile, which blocks until they are closed, so the answers have
  // to be set up before the call. The handler for the notice is registered before done() closes
  // the question, because the notice follows as soon as the question returns.
  orvena::test::onModal([&](QDialog *d) {
    question = d->findChild<QLabel *>()->text();
    orvena::test::onModal([&](QDialog *n) {
      notice = n->findChild<QLabel *>()->text();
      n->done(1);
    });
    d->done(7); // No
  });
  // Declining gives false and no exception, just like a cancel during the transfer.
  EXPECT_FALSE(inet.DownloadFile(server.Url("/f"), target, true));
  EXPECT_EQ(question, QStringLiteral("A fájl %1 már létezik! Felülírja?").arg(target));
  EXPECT_EQ(notice, QStringLiteral("A felhasználó megszakította a folyamatot!"));
  EXPECT_EQ(readAll(target), QByteArray("old"));
}

TEST(Ini_BoolValues, WrittenAsTrueFalseAndReadWithTheRunTimeRules)
{
  QTemporaryDir dir;
  const QString ini = dir.filePath("orvena.ini");
  EXPECT_TRUE(IniReadBool(ini, QStringLiteral("UPDATE"), QStringLiteral("AUTO"), true)); // no file yet
  IniWriteBool(ini, QStringLiteral("UPDATE"), QStringLiteral("AUTO"), false);
  IniWriteBool(ini, QStringLiteral("UPDATE"), QStringLiteral("BETA"), true);
  // The default passed in each of these two reads is the opposite of the stored value, so a read
  // that fell back to it would fail.
  EXPECT_FALSE(IniReadBool(ini, QStringLiteral("UPDATE"), QStringLiteral("AUTO"), true));
  EXPECT_TRUE(IniReadBool(ini, QStringLiteral("UPDATE"), QStringLiteral("BETA"), false));
  EXPECT_TRUE(readAll(ini).contains("AUTO=False"));
  QFile f(ini);
  f.open(QIODevice::Append);
  // The section written above is the last in the file, so lines appended at its end belong to
  // UPDATE as well.
  f.write("NUM=0\r\nJUNK=maybe\r\n");
  f.close();
  EXPECT_FALSE(IniReadBool(ini, QStringLiteral("UPDATE"), QStringLiteral("NUM"), true));  // a number: 0 is False
  EXPECT_TRUE(IniReadBool(ini, QStringLiteral("UPDATE"), QStringLiteral("JUNK"), true)); // unreadable: the default
}
