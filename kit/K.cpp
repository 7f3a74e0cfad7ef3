namespace ka{}
