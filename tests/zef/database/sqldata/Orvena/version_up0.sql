update ORVENA_VERSION set VERZIO = VERZIO + 1 where NEV = :NEV
