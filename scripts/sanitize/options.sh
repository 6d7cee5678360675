# Runtime options of the sanitizer build (sourced by scripts/test.sh --sanitize and bench/soak.sh). Every report
# ends the process with a failure status: the first AddressSanitizer error, any leak at exit, and (compiled with
# -fno-sanitize-recover=undefined) any undefined behaviour.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:detect_invalid_pointer_pairs=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="report_objects=1:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp"
