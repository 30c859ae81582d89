#pragma once

// Packs the schema folders of the repository into the schema-upgrade file, so that the
// file the program applies is always the one the repository describes.
//
//   <schema>/<version>/*.sql   the objects of each subsystem, one script each
//   <seed>/<version>/*.sql     the rows those versions need
//
// The script of a version is its schema files, then its seed files, each in name order.
// Firebird makes a created object usable only after a commit, so every file is its own
// step: after each file but the last the script commits and records an intermediate
// database version (the previous version with the file's number as fourth part)
// followed by the matching SET INTERNALVERSION marker. An upgrade that stops inside a
// version resumes after its last completed file; the runner records the version itself
// after the last file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zef {

class TzefSchemaScriptPacker
{
public:
  struct Step
  {
    QString Name;    // shown in the script as a comment: "schema/1.0.0.0/010_framework.sql"
    QString Text;
  };

  // The script of one version from its files; APreviousVersion is the version before it
  // ("0.0.0.0" for the first). Raises EZEFException for a file that would not run as one
  // step (see CheckStep).
  static QString BuildVersionScript(const QString &APreviousVersion, const QList<Step> &ASteps,
                                    const QString &AVersionTable = QStringLiteral("ORVENA"),
                                    const QString &AVersionField = QStringLiteral("DBVERSION"),
                                    const QString &AUpdateFlagField = QStringLiteral("UPDATING"));
  // A file must end with a terminated statement and the terminator ";", and must not use
  // the commands that change the connection (CREATE/DROP DATABASE, CONNECT, SET NAMES).
  static void CheckStep(const Step &AStep);

  // Packs both folder trees into AOutputFile (written beside it, then renamed over it).
  // Version folders must be versions whose fourth part is 0.
  static void Pack(const QString &ASchemaDir, const QString &ASeedDir, const QString &AOutputFile);
};

} // namespace zef
