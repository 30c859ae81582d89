#pragma once

// Runs SQL scripts of the command-line tool style: a terminator the script may change
// (SET TERM), block and line comments, and tool commands (SET TERM, SET NAMES,
// SET INTERNALVERSION, CREATE DATABASE, DROP DATABASE, CONNECT, COMMIT) carried out
// through the target instead of being sent as statements. Every run is two passes: a
// counting pass for progress displays, then the executing pass.

#include "izefschematarget.h"

#include <QIODevice>
#include <QString>
#include <functional>

namespace zef {

enum class TzefParserState { psPrepare, psExecute };

class TzefDatabaseScriptParser;
using TOnCommandEvent =
    std::function<void(TzefDatabaseScriptParser *Sender, const QString &ACommand, int ACommandIndex)>;

class TzefDatabaseScriptParser
{
public:
  TzefDatabaseScriptParser() = default;
  virtual ~TzefDatabaseScriptParser() = default;
  TzefDatabaseScriptParser(const TzefDatabaseScriptParser &) = delete;
  TzefDatabaseScriptParser &operator=(const TzefDatabaseScriptParser &) = delete;

  const QString &CommandSeparator() const { return FCommandSeparator; }
  void SetCommandSeparator(const QString &value) { FCommandSeparator = value; }
  const QString &CommentBegin() const { return FCommentBegin; }
  void SetCommentBegin(const QString &value) { FCommentBegin = value; }
  const QString &CommentEnd() const { return FCommentEnd; }
  void SetCommentEnd(const QString &value) { FCommentEnd = value; }
  const QString &LineComment() const { return FLineComment; }
  void SetLineComment(const QString &value) { FLineComment = value; }
  bool AutoCommitOnEnd() const { return FAutoCommitOnEnd; }
  void SetAutoCommitOnEnd(bool value) { FAutoCommitOnEnd = value; }
  // The connection and transaction the statements run in; not owned.
  IzefScriptTarget *DatabaseController() const { return FTarget; }
  void SetDatabaseController(IzefScriptTarget *value) { FTarget = value; }

  TOnCommandEvent OnBeforeCommand;
  TOnCommandEvent OnAfterCommand;

  TzefParserState State() const { return FState; }
  int CommandCount() const { return FCommandCount; }
  const QString &InternalVersion() const { return FInternalVersion; }
  void SetInternalVersion(const QString &value) { FInternalVersion = value; }
  bool IsFindInternalVersion() const { return !FInternalVersion.isEmpty(); }
  // The command (as written) the executing pass handles now or failed on last.
  const QString &CurrentCommand() const { return FCurrentCommand; }

  void Execute(const QString &AScript);
  // The stream's bytes from its start, read as code page 1250 text.
  void Execute(QIODevice &AStream);
  void ExecuteFile(const QString &AFileName);

  QString CommentlessCommand(const QString &ACommand) const;
  static QString GetCommandParam(const QString &ACommand, int AIndex);
  static int GetCommandParamCount(const QString &ACommand);

protected:
  // Handlers of the executing pass (the SET handler also runs while counting). AExecute
  // says whether the command is still to be sent as a statement; a handler that carries
  // a command out itself clears it.
  virtual void DoExecuteSQL(const QString &ACommand);
  virtual void DoSetCommand(const QString &ACommand, bool &AExecute);
  virtual void DoCreateDatabase(const QString &ACommand, bool &AExecute);
  virtual void DoDropDatabase(const QString &ACommand, bool &AExecute);
  virtual void DoConnect(const QString &ACommand, bool &AExecute);
  virtual void DoCommit(const QString &ACommand, bool &AExecute);

  IzefScriptTarget &Target() const;

private:
  void RunPass(const QString &AScript);
  void HandleCommand(const QString &ACommand);
  bool Matches(const QString &AText, qsizetype APos, const QString &AToken) const;
  static QStringList ToolParams(const QString &ACommand, int AFirstWord);

  QString FCommandSeparator = QStringLiteral(";");
  QString FCommentBegin = QStringLiteral("/*");
  QString FCommentEnd = QStringLiteral("*/");
  QString FLineComment = QStringLiteral("--");
  bool FAutoCommitOnEnd = true;
  IzefScriptTarget *FTarget = nullptr;
  TzefParserState FState = TzefParserState::psExecute;
  int FCommandCount = 0;
  int FCounter = 0;
  QString FInternalVersion;
  QString FCurrentCommand;
};

} // namespace zef
