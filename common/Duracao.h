#pragma once
// Durations written for people reading the screen or the log.
#include <QString>

// "0 s" to "59 s", "1 min 05 s" to "59 min 59 s", "1 h 00 min" to "23 h 59 min",
// then "1 d 00 h" on. Negative durations read as "0 s".
QString TextoDuracao(qint64 iSegundos);
