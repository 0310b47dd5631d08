// GCC 12 at -O3 can report -Wrestrict deep inside libstdc++'s own std::string code where a
// literal is put in front of a temporary string or a string is replaced in place (GCC bug
// 105651), though the calling code is right. These two bracket the few functions where it
// fires, on that compiler only, so that a real overlap anywhere else is still reported.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define PELMORA_STRING_FALSE_POSITIVES_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define PELMORA_STRING_FALSE_POSITIVES_END _Pragma("GCC diagnostic pop")
#else
#define PELMORA_STRING_FALSE_POSITIVES_BEGIN
#define PELMORA_STRING_FALSE_POSITIVES_END
#endif
