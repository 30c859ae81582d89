// The schema script parser over a target that accepts every statement.
#include "fuzzinput.h"
#include "zef/database/izefschematarget.h"
#include "zef/database/zefdatabasescriptparser.h"

namespace {

// Keeps just two flags, connected and in transaction, and drops the SQL, so a script can run on
// past its connect and commit steps without a database.
class AcceptingTarget : public zef::IzefScriptTarget
{
public:
  bool IsConnectionActive() override { return FConnected; }
  void SetConnectionActive(bool AActive) override { FConnected = AActive; }
  void SetConnectionParam(const QString &, const QString &) override {}
  void CreateDatabase(const QStringList &) override { FConnected = true; }
  void DropDatabase(const QStringList &) override { FConnected = false; }
  void ConnectDatabase(const QStringList &) override { FConnected = true; }
  bool IsTransactionActive() override { return FInTransaction; }
  // The exchange sets the flag and tests its old value: a first start returns true, a second one
  // before a closing commit or rollback returns false.
  bool StartTransaction() override { return !std::exchange(FInTransaction, true); }
  // Without AClose the transaction counts as active afterwards, even if none had been started.
  void CommitTransaction(bool AClose) override { FInTransaction = !AClose; }
  void RollbackTransaction(bool AClose) override { FInTransaction = !AClose; }
  void DirectExecSQL(const QString &) override {}

private:
  bool FConnected = true;
  bool FInTransaction = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  AcceptingTarget target;
  zef::TzefDatabaseScriptParser parser;
  parser.SetDatabaseController(&target);
  const QByteArray bytes = Bytes(data, size);
  Refusable([&] { parser.Execute(QString::fromLatin1(bytes)); }); // the stream form reads code page 1250
  Refusable([&] {
    const QString command = Text(data, size);
    (void)parser.CommentlessCommand(command);
    // Both ends are included, so a command with 2 parameters is asked for indexes 0, 1 and 2.
    for (int i = 0, n = zef::TzefDatabaseScriptParser::GetCommandParamCount(command); i <= n; ++i)
      (void)zef::TzefDatabaseScriptParser::GetCommandParam(command, i);
  });
  return 0;
}
