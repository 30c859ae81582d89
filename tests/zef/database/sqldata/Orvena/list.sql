select V.VERZIO from ORVENA_VERSION V where V.NEV = :NEV -- közös verziótábla
