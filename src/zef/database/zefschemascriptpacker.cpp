/*
 * Turns two trees of version folders into one multi-script file. Pack reads and validates the
 * files, groups them by version and sorts the versions; BuildVersionScript then joins the files of
 * one version, with a commit and a progress marker between them. Before a file is joined,
 * CheckStep runs it through the script parser against a target that merely records commands, so no
 * database is needed. The output gets its final name after the whole set has been written.
 */
#include "zefschemascriptpacker.h"

#include "scripttext.h"
#include "zefdatabasemultiscript.h"
#include "zefdatabasescriptparser.h"
#include "zef/common/zefexception.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <QStringDecoder>

namespace zef {

using namespace scripttext;

namespace {

// Takes the commands of a script without a database: tool commands are refused.
class CollectingTarget : public IzefScriptTarget
{
public:
  explicit CollectingTarget(QString name) : FName(std::move(name)) {}
  // Statements in the order the parser delivered them; a commit is kept as the plain entry COMMIT,
  // which CheckStep looks for.
  QStringList commands;
  bool IsConnectionActive() override { return true; }
  void SetConnectionActive(bool) override { refuse(QStringLiteral("SET NAMES")); }
  void SetConnectionParam(const QString &, const QString &) override { refuse(QStringLiteral("SET NAMES")); }
  void CreateDatabase(const QStringList &) override { refuse(QStringLiteral("CREATE DATABASE")); }
  void DropDatabase(const QStringList &) override { refuse(QStringLiteral("DROP DATABASE")); }
  void ConnectDatabase(const QStringList &) override { refuse(QStringLiteral("CONNECT")); }
  bool IsTransactionActive() override { return true; }
  bool StartTransaction() override { return false; }
  void CommitTransaction(bool) override { commands << QStringLiteral("COMMIT"); }
  void RollbackTransaction(bool) override {}
  void DirectExecSQL(const QString &ASQL) override { commands << ASQL; }

private:
  [[noreturn]] void refuse(const QString &what)
  {
    ZEF_RAISE(EZEFException, QStringLiteral("%1: %2 is not allowed in a schema script").arg(FName, what));
  }
  QString FName;
};

QStringList runDry(const QString &name, const QString &text, QString *separatorAfter = nullptr)
{
  CollectingTarget target(name);
  TzefDatabaseScriptParser parser;
  parser.SetDatabaseController(&target);
  parser.Execute(text);
  if (separatorAfter)
    *separatorAfter = parser.CommandSeparator();
  return target.commands;
}

QString readUtf8(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(file.readAll());
  if (decoder.hasError())
    ZEF_RAISE(EZEFException, QStringLiteral("%1 is not UTF-8 text").arg(path));
  return text;
}

// These names are placed between double quotes in the generated SQL, so a quote must not get in.
// One letter plus up to 62 more characters allows 63 in all.
void checkIdentifier(const QString &name)
{
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
  if (!re.match(name).hasMatch())
    ZEF_RAISE(EZEFException, QStringLiteral("Not an identifier: %1").arg(name));
}

} // namespace

// Compares two dry runs, one of the text alone and one with a COMMIT added. For a file with two
// terminated statements the runs give 2 and 3 commands, the last being COMMIT; another outcome
// means that the added line did not stand as its own command.
void TzefSchemaScriptPacker::CheckStep(const Step &AStep)
{
  QString separator;
  const QStringList alone = runDry(AStep.Name, AStep.Text, &separator);
  // This goes first because the COMMIT added below ends with ; and needs that terminator to be in
  // force.
  if (separator != u";")
    ZEF_RAISE(EZEFException, QStringLiteral("%1 ends with the terminator %2 instead of ;").arg(AStep.Name, separator));
  // An unterminated last statement would run together with what follows the file.
  const QStringList joined = runDry(AStep.Name, AStep.Text + QStringLiteral("\nCOMMIT WORK;\n"));
  if (joined.size() != alone.size() + 1 || joined.last() != u"COMMIT")
    ZEF_RAISE(EZEFException, QStringLiteral("%1 does not end with a terminated statement").arg(AStep.Name));
}

QString TzefSchemaScriptPacker::BuildVersionScript(const QString &APreviousVersion, const QList<Step> &ASteps,
                                                   const QString &AVersionTable, const QString &AVersionField,
                                                   const QString &AUpdateFlagField)
{
  checkIdentifier(AVersionTable);
  checkIdentifier(AVersionField);
  checkIdentifier(AUpdateFlagField);
  const Version previous = ParseVersion(APreviousVersion);
  if (previous[3] != 0)
    ZEF_RAISE(EZEFException, QStringLiteral("Version %1 has a fourth part").arg(APreviousVersion));
  QString out;
  for (qsizetype i = 0; i < ASteps.size(); ++i) {
    const Step &step = ASteps[i];
    CheckStep(step);
    out += QStringLiteral("-- %1\n").arg(step.Name);
    out += step.Text;
    // Without the line break a closing -- comment in the file would swallow the COMMIT WORK that
    // follows.
    if (!out.endsWith(u'\n'))
      out += u'\n';
    if (i + 1 == ASteps.size())
      break;
    Version mark = previous;
    mark[3] = static_cast<uint16_t>(i + 1);
    const QString markText = VersionToString(mark);
    // The block contains semicolons, so the terminator is switched to ^ around it and back
    // afterwards, as the next file expects ; again. The INSERT covers a table that has no row yet.
    // Names are upper-cased because quoted identifiers are case-sensitive in Firebird.
    out += QStringLiteral(
               "COMMIT WORK;\n"
               "SET TERM ^ ;\n"
               "EXECUTE BLOCK AS\n"
               "BEGIN\n"
               "  UPDATE \"%1\" SET \"%2\" = '%4';\n"
               "  IF (ROW_COUNT = 0) THEN\n"
               "    INSERT INTO \"%1\" (\"%2\", \"%3\") VALUES ('%4', 1);\n"
               "END^\n"
               "SET TERM ; ^\n"
               "COMMIT WORK;\n"
               "SET INTERNALVERSION '%4';\n")
               .arg(AVersionTable.toUpper(), AVersionField.toUpper(), AUpdateFlagField.toUpper(), markText);
  }
  return out;
}

void TzefSchemaScriptPacker::Pack(const QString &ASchemaDir, const QString &ASeedDir, const QString &AOutputFile)
{
  // version text -> files of that version, schema first
  QMap<QString, QList<Step>> byVersion;
  QList<Version> versions;
  // A root that does not exist adds nothing. Files are appended to the version's list in call
  // order, so the schema root has to be collected before the seed root.
  auto collect = [&](const QString &root, const QString &kind) {
    const QDir dir(root);
    if (!dir.exists())
      return;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      Version v;
      try {
        v = ParseVersion(name);
      } catch (const Exception &) {
        ZEF_RAISE(EZEFException, QStringLiteral("%1/%2 is not a version folder").arg(root, name));
      }
      if (v[3] != 0 || name.size() > TzefDatabaseMultiScript::MaxVersionLength)
        ZEF_RAISE(EZEFException, QStringLiteral("%1/%2: versions of the schema have 0 as fourth part").arg(root, name));
      const QString key = VersionToString(v);
      // This test must precede byVersion[key], which inserts the key; otherwise a new version
      // would not reach the list.
      if (!byVersion.contains(key))
        versions.append(v);
      QList<Step> &steps = byVersion[key];
      const QDir versionDir(dir.filePath(name));
      // Plain code-point order, so every machine packs the same bytes.
      QStringList files = versionDir.entryList(QDir::Files);
      std::sort(files.begin(), files.end());
      for (const QString &file : files) {
        const QString path = versionDir.filePath(file);
        if (!file.endsWith(QStringLiteral(".sql")))
          ZEF_RAISE(EZEFException, QStringLiteral("%1: only .sql files belong in a version folder").arg(path));
        const QString text = readUtf8(path);
        // The converted bytes are dropped; this trial lets the error name the file, which is no
        // longer known when the joined script is converted below.
        try {
          StringToAnsi(text);
        } catch (const Exception &e) {
          ZEF_RAISE(EZEFException, QStringLiteral("%1: %2").arg(path, e.Message()));
        }
        steps.append(Step{kind + u'/' + name + u'/' + file, text});
      }
    }
  };
  collect(ASchemaDir, QStringLiteral("schema"));
  collect(ASeedDir, QStringLiteral("seed"));
  std::sort(versions.begin(), versions.end(), [](const Version &a, const Version &b) { return CompareVersion(a, b) == 2; });

  const QString temp = AOutputFile + QStringLiteral(".part");
  QFile::remove(temp);
  {
    TzefDatabaseMultiScript file;
    file.SetFileName(temp);
    file.CreateMultiScript();
    Version previous{0, 0, 0, 0};
    for (const Version &v : versions) {
      const QString key = VersionToString(v);
      const QList<Step> &steps = byVersion[key];
      if (steps.isEmpty())
        ZEF_RAISE(EZEFException, QStringLiteral("Version %1 has no script").arg(key));
      file.AddScriptBytes(StringToAnsi(BuildVersionScript(VersionToString(previous), steps)), key);
      previous = v;
    }
    file.CloseMultiScript();
  }
  // QFile::rename does not overwrite, so the old file has to go first. Errors raised before this
  // point leave it untouched.
  QFile::remove(AOutputFile);
  if (!QFile::rename(temp, AOutputFile))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot write %1").arg(AOutputFile));
}

} // namespace zef
