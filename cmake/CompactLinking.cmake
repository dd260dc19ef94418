# velka_link_compactly(TARGET)
#   Links a shipped program (the launcher or the browser library) so that a
#   start maps and touches few pages:
#   - The C++ runtime is linked in. The shared libstdc++ has its symbol
#     tables read and much of its code mapped at every start; linked in, it
#     brings only what the program calls. Not with the sanitizers: their
#     runtime must see every allocation through the shared operator new.
#   - Relative relocations are packed (DT_RELR) where a linker can do it:
#     the browser library's 24 000 relative relocations take 600 KB, read at
#     every start, and about 4 KB packed. lld learned this after version 14
#     and GNU ld in 2.38 (with a C library that can apply them), so the
#     target is linked by GNU ld when only that one can.

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs,--fatal-warnings" VELKA_GNU_LD_PACKS_RELOCATIONS)
if(VELKA_HAVE_LLD)
    check_linker_flag(CXX "-fuse-ld=lld;LINKER:-z,pack-relative-relocs,--fatal-warnings" VELKA_LLD_PACKS_RELOCATIONS)
endif()
if(VELKA_LLD_PACKS_RELOCATIONS OR VELKA_GNU_LD_PACKS_RELOCATIONS)
    set(VELKA_PACKS_RELOCATIONS ON)
else()
    set(VELKA_PACKS_RELOCATIONS OFF)
endif()

function(velka_link_compactly target)
    if(NOT VELKA_SANITIZE)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    if(VELKA_LLD_PACKS_RELOCATIONS)
        target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
    elseif(VELKA_GNU_LD_PACKS_RELOCATIONS)
        # The last -fuse-ld on the command line counts.
        target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
    endif()
endfunction()
