<html>
<!-- page comment -->
<%
' asp comment
Response.Write "hi"
%>
<script>
// js comment
var a = 1;
</script>
<style>
/* css */
body { color: red; }
</style>
</html>
