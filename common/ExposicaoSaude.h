#pragma once
// The health snapshot as the status endpoint sends it: the text exposition format that
// Prometheus, Zabbix and most monitoring systems read (GET /metrics), and one small JSON
// object for a person with curl (GET /saude). Plain functions of the snapshot.
#include "common/Saude.h"

#include <QByteArray>
#include <QString>

// The media type of TextoMetricas' answer.
inline constexpr char kTipoMetricas[] = "text/plain; version=0.0.4; charset=utf-8";

// Every metric, named vornpainel_…, with its HELP and TYPE lines.
QByteArray TextoMetricas(const FotoSaude& foto);

// The same facts plus the strip's last text, as one JSON object.
QByteArray JsonSaude(const FotoSaude& foto);

// A label value as the text format wants it: backslash, double quote and line feed
// written as \\, \" and \n.
QString EscaparRotulo(const QString& sValor);
