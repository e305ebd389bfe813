# Sourced by the package tests: copy_tree DESTINATION copies the files of the
# tree as git has them (tracked, and untracked but not ignored), without any
# build output.
copy_tree() { # destination
	mkdir -p "$1"
	git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$1"
}
