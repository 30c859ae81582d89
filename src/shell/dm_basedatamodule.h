#pragma once

#include <QObject>

// The empty base of the program's data modules.
class Tdm_BASEDATAMODULE : public QObject
{
public:
  explicit Tdm_BASEDATAMODULE(QObject *AParent = nullptr) : QObject(AParent) {}
};
