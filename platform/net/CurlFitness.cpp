#include "platform/net/CurlFitness.h"

namespace CurlFitness
{
std::string refusal(unsigned int, const char*, int)
{
    return {};
}
} // namespace CurlFitness
