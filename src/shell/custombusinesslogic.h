#pragma once
// The base of the modules' business-logic objects: it only knows its data module.
#include <QObject>

class TCustomBusinessLogic
{
public:
  explicit TCustomBusinessLogic(QObject *ADataModule) : FDataModule(ADataModule) {}
  virtual ~TCustomBusinessLogic() = default;
  TCustomBusinessLogic(const TCustomBusinessLogic &) = delete;
  TCustomBusinessLogic &operator=(const TCustomBusinessLogic &) = delete;

  QObject *DataModule() const { return FDataModule; }

private:
  QObject *FDataModule;
};
