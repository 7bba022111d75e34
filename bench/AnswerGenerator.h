#pragma once

#include <QByteArray>

// Answers of the register search service as the program receives them: a compact JSON array with one
// object per hit, in the service's member order, with invented entities. The same count always gives
// the same bytes; about 430 bytes a hit.
namespace AnswerGenerator
{
QByteArray registerSearchAnswer(int hits);

// A taxpayer register answer (XML) of the usual size, with quotes written as entities.
QByteArray taxpayerAnswer();
} // namespace AnswerGenerator
