#pragma once

// The framework's combo box: a list of texts (each item may carry an object or a number)
// with automatic selection after every change of its properties, items included.

#include "zefcustomedit.h"

#include <QComboBox>
#include <QStringList>
#include <memory>

namespace zef {

enum class TzefComboboxAutoSelectMode { asmNone, asmFirst, asmFirstWhenOne, asmLast };

class TzefComboBoxProperties : public TzefCustomEditProperties
{
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
  explicit TzefComboBoxProperties(QObject *AParent = nullptr) : TzefCustomEditProperties(AParent) {}

  TzefComboboxAutoSelectMode AutoSelectMode() const { return FAutoSelectMode; }
  void SetAutoSelectMode(TzefComboboxAutoSelectMode AValue);

  // The item list, with one value per item (Empty when none was given).
  QStringList Items() const { return FItems; }
  void SetItems(const QStringList &AItems);
  void AddItem(const QString &AText, const Variant &AObject = Variant());
  void ClearItems();
  Variant ItemObject(int AIndex) const { return FObjects.value(AIndex); }

  void Assign(const TzefCustomEditProperties &ASource) override;

private:
  TzefComboboxAutoSelectMode FAutoSelectMode = TzefComboboxAutoSelectMode::asmNone;
  QStringList FItems;
  QList<Variant> FObjects;
};

class TzefCombobox : public QComboBox, public TzefSimpleEditState
{
  Q_OBJECT
public:
  explicit TzefCombobox(QWidget *AParent = nullptr);
  ~TzefCombobox() override;

  TzefComboBoxProperties *Properties() const { return FProperties.get(); }
  TzefComboBoxProperties *ActiveProperties() const { return FProperties.get(); }
  void SetProperties(const TzefComboBoxProperties &AValue) { FProperties->Assign(AValue); }

  // IzefEdit: the value is the item index (-1: none).
  TzefCustomEditProperties *EditProperties() const override { return FProperties.get(); }
  Variant EditValue() const override { return Variant(int32_t(currentIndex())); }
  void SetEditValue(const Variant &AValue) override;
  QWidget *Widget() override { return this; }

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void PropertiesChanged();
  std::unique_ptr<TzefComboBoxProperties> FProperties;
  bool FLoading = false;
};

} // namespace zef
