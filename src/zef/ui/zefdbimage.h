#pragma once

// An image bound to a BLOB field; while the field holds no picture, a configured blank
// image stands in, drawn stretched over the control.

#include "zefdbedit.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QWidget>

class QMenu;

namespace zef {

class TzefImageProperites : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int BlankImageIndex READ BlankImageIndex WRITE SetBlankImageIndex)
public:
  explicit TzefImageProperites(QObject *AParent = nullptr) : QObject(AParent) { setObjectName(QStringLiteral("Properties")); }
  const QList<QIcon> *BlankImageCollection() const { return FCollection; }
  void SetBlankImageCollection(const QList<QIcon> *ACollection) { FCollection = ACollection; emit Changed(); }
  int BlankImageIndex() const { return FIndex; }
  void SetBlankImageIndex(int AValue) { FIndex = AValue; emit Changed(); }
  // The blank picture when one is configured (collection set, index 0 or more and in it).
  QIcon BlankImage() const;

signals:
  void Changed();

private:
  const QList<QIcon> *FCollection = nullptr;
  int FIndex = -1;
};

class TzefDBImage : public QWidget, private IzefDataSetObserver
{
  Q_OBJECT
public:
  explicit TzefDBImage(QWidget *AParent = nullptr);
  TzefImageProperites *Properties() const { return FProperties; }
  TzefDataBinding *DataBinding() const { return FBinding; }
  void Bind(TzefDataSource *ASource, const QString &AFieldName);
  const QPixmap &Picture() const { return FPicture; }
  void SetPicture(const QPixmap &APicture);
  // Whether the last paint used the blank image.
  bool BlankShown() const { return FBlankShown; }

  // The editor's context menu (the caller owns it): cut, copy, paste and delete over the
  // clipboard, loading a picture from a file and saving it to one.
  QMenu *CreateContextMenu();

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
  void DataEvent(TzefDataEvent AEvent, int ARow) override;
  void DataSetDestroyed(TzefDataSet *ADataSet) override { FObserved.Forget(ADataSet); }
  // Stores the picture's bytes (Null for none) in the field, putting the data set in edit state.
  void WriteToField(const Variant &AValue);
  void Attach();
  void UpdateFromField();
  TzefImageProperites *FProperties; // child
  TzefDataBinding *FBinding;        // child
  TzefFieldObserverLink FObserved{this};
  QPixmap FPicture;
  bool FBlankShown = false;
};

} // namespace zef
