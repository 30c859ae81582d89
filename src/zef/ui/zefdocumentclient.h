#pragma once

#include <QString>

// What the program's PDF and HTML client windows offer the commands that open them (the
// user manual, the welcome page): the document or address to show; false when it cannot.
class IMainDocumentClient
{
public:
  virtual ~IMainDocumentClient() = default;
  virtual bool LoadDocument(const QString &AFileNameOrUrl) = 0;
};
