// The module's start: the argument vector laid out in memory grown for it,
// as the C library's own start would lay it out in memory from its
// allocator. The program allocates nothing else, so the module then
// carries no allocator at all.
#include <cstddef>
#include <cstdint>
#include <wasi/api.h>

// The program's main, under the name the compiler gives it in WebAssembly.
extern "C" int __main_argc_argv(int argc, char *argv[]);

namespace {

constexpr std::size_t page_bytes = 65536;
// The statuses the C library's start ends with when it cannot set up the
// arguments: the system's fault, or no memory for them.
constexpr int status_system_fault = 71;
constexpr int status_no_memory = 70;

// Memory of at least `bytes` at the end of the module's, or null when it
// cannot grow that far.
char *grown(std::size_t bytes)
{
	std::size_t pages = bytes / page_bytes + 1;
	std::size_t first_page = __builtin_wasm_memory_grow(0, pages);
	if (first_page == SIZE_MAX)
		return nullptr;
	return reinterpret_cast<char *>(first_page * page_bytes);
}

} // namespace

extern "C" int __main_void(void)
{
	__wasi_size_t count;
	__wasi_size_t text_bytes;
	if (__wasi_args_sizes_get(&count, &text_bytes) != __WASI_ERRNO_SUCCESS)
		return status_system_fault;
	std::size_t pointer_bytes = (std::size_t{count} + 1) * sizeof(char *);
	if (pointer_bytes / sizeof(char *) <= count || SIZE_MAX - pointer_bytes < text_bytes)
		return status_no_memory;
	char *block = grown(pointer_bytes + text_bytes);
	if (block == nullptr)
		return status_no_memory;
	char **argv = reinterpret_cast<char **>(block);
	char *text = block + pointer_bytes;
	if (__wasi_args_get(reinterpret_cast<std::uint8_t **>(argv),
	                    reinterpret_cast<std::uint8_t *>(text)) != __WASI_ERRNO_SUCCESS)
		return status_system_fault;
	argv[count] = nullptr;
	return __main_argc_argv(static_cast<int>(count), argv);
}
