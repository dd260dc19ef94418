/*
 * Turns an HTTP status into a language-string number by a linear search of a small table, with a
 * fallback by range.
 */
#include "url/loading/http_status_codes.h"

namespace velka {

namespace {

struct StatusCode {
    int status;
    int code;
};

constexpr StatusCode kCodes[] = {
    {204, 33044}, {205, 33049}, {400, 32832}, {401, 32901}, {403, 33040}, {404, 33041}, {405, 33424},
    {406, 33425}, {407, 32902}, {408, 33426}, {409, 33427}, {410, 33428}, {411, 33429}, {412, 33430},
    {413, 33431}, {414, 33432}, {415, 33433}, {416, 33434}, {417, 33435}, {500, 33042}, {501, 33043},
    {502, 33436}, {503, 33437}, {504, 33438}, {505, 33439},
};

constexpr int kClientErrorCode = 32832;
constexpr int kServerErrorCode = 33042;

}  // namespace

int HttpStatusToErrorCode(int status) {
    for (const StatusCode& row : kCodes) {
        if (row.status == status) return row.code;
    }
    // Only statuses without a row get here: 302 gives 0, 418 gives 32832 and 599 gives 33042. 204
    // has a row, so it yields 33044 although it is below 400.
    if (status < 400) return 0;
    return status < 500 ? kClientErrorCode : kServerErrorCode;
}

}  // namespace velka
