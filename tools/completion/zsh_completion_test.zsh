# The tools' zsh completion as an interactive zsh uses it: a zsh of its own
# on a pseudo-terminal (zpty), with compinit over a temporary folder and the
# function file in its $fpath, is given a command line and a Tab; compadd,
# wrapped, writes each word that the completion would offer between markers
# instead of offering it. It checks the options after `zorgul-find --` (with
# their descriptions), the columns of `--sort `, the names of --encoding,
# folders for -C and the sample maker's DIR, and for `--street Лен` the
# names of the street list of the folder that -C names, in a folder made by
# the built zorgul-sample.
#
# Usage: zsh -f zsh_completion_test.zsh FUNCTION_FILE ZORGUL_FIND ZORGUL_SAMPLE
emulate -R zsh
setopt extended_glob
export LC_ALL=C.UTF-8
zmodload zsh/zpty || { print "zsh has no zpty module"; exit 77 }

script=${1:A} find=${2:A} sample=${3:A}
t=$(mktemp -d) || exit 1
trap 'zpty -d shell 2>/dev/null; rm -rf -- $t' EXIT
mkdir -p $t/fpath $t/home/cold
cp -- $script $t/fpath/_zorgul
$sample --records 50 $t/home/'city one' >/dev/null || { print "zorgul-sample failed"; exit 1 }
# The sample's street list, for the names that --street must offer.
streets=(${(f)"$($find -C $t/home/'city one' --list-streets)"})
export PATH=${find:h}:$PATH ZORGUL_DIRECTORY= XDG_CONFIG_HOME=$t/config HOME=$t/home
failures=0
cases=0
fail() {
  (( failures++ ))
  print -r -- "FAILED: $*"
}

# The interactive zsh: no prompt, no beep, compinit without a dump of its
# own folders, and compadd wrapped so that each word offered is written as
# <<word>>, and each line that the listing would show beside the words
# (an option with its description) as {{line}}; a compadd that only asks
# (-O, -A, -D) is left as it is.
zpty shell zsh -f -i || { print "zpty could not start a zsh"; exit 1 }
zpty -w shell "PS1= PS2= RPS1=; unsetopt beep zle_bracketed_paste 2>/dev/null; cd ${(q)t}/home"
zpty -w shell "fpath=(${(q)t}/fpath \$fpath); autoload -Uz compinit; compinit -u -d ${(q)t}/zcompdump"
zpty -w shell 'zstyle ":completion:*" list-grouped false'
zpty -w shell 'compadd() {
  local -a _opts=("${(@)@[1,(i)--]}") _hits _about
  if (( ${_opts[(I)-[OAD]*]} )); then builtin compadd "$@"; return; fi
  local _d=${_opts[(i)-d]}
  (( _d < $#_opts )) && _about=("${(@P)_opts[_d+1]}")
  builtin compadd -O _hits "$@"
  (( $#_hits )) || return 1
  print -rl -- "<<"${^_hits}">>" "{{"${^_about}"}}"
}'

# What completing the line $1 offers, sorted and one a line: the words
# (as they would be inserted, quoted), or with $2 = about the lines that the
# listing shows of them. Without $1, only reads the shell's output so far.
complete_words() {
  local line output=() mark="__done_${#1}_${RANDOM}__" kind=${2:-words}
  zpty -w -n shell "$1"${1:+$'\t'}$'\C-u'"print ${mark}"$'\n'
  while zpty -r shell line; do
    line=${line%%$'\r'#}
    [[ $line == *$mark* && $line != *"print $mark"* ]] && break
    if [[ $kind == words && $line == *'<<'*'>>'* ]]; then
      output+=("${${line#*<<}%>>*}")
    elif [[ $kind == about && $line == *'{{'*'}}'* ]]; then
      output+=("${${line#*\{\{}%\}\}*}")
    fi
  done
  print -rl -- ${(ou)output}
}
complete_words '' >/dev/null

# check LINE WORD...: the line offers exactly the words given.
check() {
  local line=$1 got expected
  shift
  (( cases++ ))
  got=$(complete_words $line)
  expected=$(print -rl -- ${(ou)@})
  [[ $got == $expected ]] || fail "'$line' offered [${got//$'\n'/|}], not [${expected//$'\n'/|}]"
}

# has LINE WORD [about]: the line offers (among others) the word given, or
# with about shows a line of the listing that the pattern WORD matches.
has() {
  local got=$(complete_words $1 $3)
  (( cases++ ))
  [[ $'\n'$got$'\n' == *$'\n'${~2}$'\n'* ]] || fail "'$1' did not offer '$2' among [${got//$'\n'/|}]"
}

check 'zorgul-find --so' --sort
has 'zorgul-find --so' '--sort #-- sort the rows as the window does' about
check 'zorgul-find --sort ' phone name street house flat
check 'zorgul-find --sort=' phone name street house flat
check 'zorgul-find --encoding ' saved utf8 locale
check 'zorgul-find --color a' auto always
has 'zorgul-find --' --list-streets
has 'zorgul-find --' '--street #-- the start of the street' about
has 'zorgul-find --' '--ignore-case #-- letters match whatever their case' about
check 'zorgul-find -C ' 'city\ one' cold
check 'zorgul-sample ' 'city\ one' cold
check 'zorgul-sample --' --records --seed --force --help --version
has 'zorgul-sample --' '--records #-- the number of records' about
len=(${(M)streets:#Лен*})
(( $#len )) || fail "the sample's street list has no street of Лен"
check 'zorgul-find -C "city one" --street Лен' $len
check 'zorgul-find -C ~/city\ one -S Лен' $len
check 'zorgul-find --street Лен' 

print "$cases cases, $failures failed"
(( failures == 0 ))
