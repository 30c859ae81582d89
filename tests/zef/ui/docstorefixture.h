#pragma once
// A document store on a database of its own with a temporary file root and a work folder
// for the user's files; the record the documents belong to is a memory table.
#include "support/fbtestdatabase.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefdocmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace orvena::test {

inline void WriteDocFile(const QString &APath, const QByteArray &AContent)
{
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(AContent);
}

inline QByteArray ReadDocFile(const QString &APath)
{
  QFile f(APath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message of the framework exception AWork raises; empty when it raises none.
inline QString DocFailure(const std::function<void()> &AWork)
{
  try {
    AWork();
  } catch (const zef::Exception &e) {
    return e.Message();
  }
  return QString();
}

class DocStoreFixture : public ::testing::Test
{
protected:
  FbTestDatabase Db;
  std::unique_ptr<zef::TzefFirebirdController> C = Db.Connect();
  QTemporaryDir Root;
  QTemporaryDir Work;
  zef::TzefMemTable Record;
  zef::TzefDataSource Source{&Record};

  // A second user besides the administrator (1).
  void SetUp() override
  {
    C->ExecSQL(QStringLiteral("insert into USERS (USER_ID, NEV, LOGIN_NAME) values (2, 'Kovács Éva', 'eva')"));
  }
  // The manager on this database and root, for the user, bound to the record.
  void Bind(zef::TzefDocManager &AManager, int AUser, const QString &ATable, const QString &AKeyFields)
  {
    AManager.SetDatabaseController(C.get());
    AManager.SetLocalFileStoreRootPath(Root.path());
    AManager.UserID = AUser;
    AManager.BeginUpdate();
    AManager.SetDataSource(&Source);
    AManager.SetTableName(ATable);
    AManager.SetKeyFields(AKeyFields);
    AManager.EndUpdate();
  }
  QString LocalFile(const QString &AName, const QByteArray &AContent)
  {
    const QString path = Work.filePath(AName);
    WriteDocFile(path, AContent);
    return path;
  }
};

} // namespace orvena::test
