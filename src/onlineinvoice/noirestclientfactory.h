#pragma once
// A ready client from the process's service parameters and one firm's credentials.

#include "noirestclient.h"
#include "restparams.h"

// Owned by AOwner; a random starting request number below 1,000,000; the address, the
// software identity and the trusted roots from the service parameters; the tax number
// cut to its first 8 characters. ALogHandler may be empty.
TNOIRestClient *CreateNOIRestClient(QObject *AOwner, const TRestParams &AParams,
                                    TNOIRestClientLogEvent ALogHandler = {});
