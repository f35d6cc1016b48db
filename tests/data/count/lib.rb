# kq-expect: total=7 code=3 blank=1 comment=3
require "json"

=begin
a block comment in Ruby
=end
x = 1  # set x
