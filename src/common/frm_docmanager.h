#pragma once

// The document window: the document manager control bound to the record of the active
// module (its data source, table name and key fields) for the logged-in user. It answers
// the control's questions: folder names, document data, delete confirmations and the
// offer to open a saved copy.

#include "frm_ebasedialog.h"

#include "zef/ui/zefdocmanagercontrol.h"

#include <functional>

namespace zef {
class TzefDataSource;
}

class Tfrm_DOCMANAGER : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_DOCMANAGER(QWidget *AOwner = nullptr);

  zef::TzefDocManagerControl *dm_CLIENT;

  zef::TzefDataSource *DataSource() const { return dm_CLIENT->DocManager()->DataSource(); }
  void SetDataSource(zef::TzefDataSource *AValue) { dm_CLIENT->DocManager()->SetDataSource(AValue); }
  QString TableName() const { return dm_CLIENT->DocManager()->TableName(); }
  void SetTableName(const QString &AValue) { dm_CLIENT->DocManager()->SetTableName(AValue); }
  QString KeyFields() const { return dm_CLIENT->DocManager()->KeyFields(); }
  void SetKeyFields(const QString &AValue) { dm_CLIENT->DocManager()->SetKeyFields(AValue); }
  int UserID() const { return dm_CLIENT->DocManager()->UserID; }
  void SetUserID(int AValue) { dm_CLIENT->DocManager()->UserID = AValue; }
  bool DocManagerEnabled() const { return dm_CLIENT->DocManager()->Enabled(); }
  void SetDocManagerEnabled(bool AValue) { dm_CLIENT->DocManager()->SetEnabled(AValue); }
  int DocSort() const { return int(dm_CLIENT->DocSort()); }
  void SetDocSort(int AValue) { dm_CLIENT->SetDocSort(zef::TDocSort(AValue)); }
  int DocSortDirection() const { return int(dm_CLIENT->DocSortDirection()); }
  void SetDocSortDirection(int AValue) { dm_CLIENT->SetDocSortDirection(zef::TDocSortDirection(AValue)); }

  void BeginUpdate() { dm_CLIENT->DocManager()->BeginUpdate(); }
  void EndUpdate() { dm_CLIENT->DocManager()->EndUpdate(); }
  // Inside one update: key fields, table name and data source emptied.
  void Clear();
  void HideManager();
  // A table and key fields are set and the data source has a current row.
  bool IsExistData() const;
  // The installation's document root, a separator, and the database's identifier.
  void SetLocalFileStoreRootPath();
  static QString StoreRootPath(const QString &ADocumentRoot, const QString &ADatabaseGuid);

  // The folder-name question (the system's input box unless set): true on OK.
  static std::function<bool(QString &AName)> &AskFolderName();

protected:
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void GetFolderData(QString &AFolderName, bool &ADone);
  void GetItemData(bool ANew, QString &AName, QString &AFileName, QString &AComment, QString &AVersion, bool &ADone);
};
