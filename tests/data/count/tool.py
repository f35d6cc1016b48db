# kq-expect: total=7 code=4 blank=1 comment=2
import sys

def main():
    # say hello
    print("# not a comment")  # note
main()
