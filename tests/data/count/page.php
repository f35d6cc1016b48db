<!-- kq-expect: total=11 code=8 blank=0 comment=3 -->
<?php
// list the items
$items = array("a", "b");
?>
<ul title="<!-- not a comment">
<?php foreach ($items as $i) { ?>
  <li><?= $i ?></li>
<?php } ?>
</ul>
<!-- footer -->
