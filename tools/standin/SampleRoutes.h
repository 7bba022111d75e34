#pragma once

class LoopbackServer;

// Installs the stand-in registers on a loopback server: the taxpayer service (/grp/getData?unp=<number>),
// the register search (/api/v2/egr/getShortInfoByRegName/<name>), the register's short information
// by number (/api/v2/egr/getShortInfoByRegNum/<number>) and its other calls by number
// (/api/v2/egr/<call>/<number>, SampleHistories) and its journal over a period (SampleJournal), the extract page
// (/egrn/QR.jsp?N=<number>) the debtor page (/debtor/), the register of barred suppliers
// (/directory/api/v1/locked_suppliers/page) and the licence register (/api/licenses/getAllPaged, SampleSources). Every
// answer waits delayMs before it is sent.
void installSampleRegisters(LoopbackServer& server, int delayMs = 0);
